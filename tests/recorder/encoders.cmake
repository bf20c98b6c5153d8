# Encoders: configuration records, bindings and the files they write.
mureld_add_test(recorder_enc_unit LABEL unit
  SOURCES LameEncoderTest.cpp VorbisTest.cpp WmaSettingsTest.cpp
  LIBS recorder_core)
mureld_add_test(recorder_enc_oracle LABEL oracle
  SOURCES Mp3OracleTest.cpp OggOracleTest.cpp WmaOracleTest.cpp EncoderTestSupport.cpp EncoderTestSupport.h
  LIBS recorder_core)
mureld_add_test(recorder_enc_engine LABEL oracle
  SOURCES EncoderEngineTest.cpp EncoderTestSupport.cpp EncoderTestSupport.h
  LIBS recorder_core)
mureld_add_test(recorder_enc_pulse LABEL pulse
  SOURCES EncoderPulseTest.cpp EncoderTestSupport.cpp EncoderTestSupport.h
  LIBS recorder_core)
