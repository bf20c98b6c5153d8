# Encoders: configuration records, bindings and the files they write.
mureld_add_test(recorder_enc_unit LABEL unit
  SOURCES LameEncoderTest.cpp
  LIBS recorder_core)
mureld_add_test(recorder_enc_oracle LABEL oracle
  SOURCES Mp3OracleTest.cpp EncoderTestSupport.cpp EncoderTestSupport.h
  LIBS recorder_core)
