# The recording engine: converter, WAV writer and reader, naming rule, rules in virtual time.
mureld_add_test(recorder_engine_unit LABEL unit
  SOURCES PcmFormatTest.cpp NamingTest.cpp
  LIBS recorder_core)
mureld_add_test(recorder_engine_oracle LABEL oracle
  SOURCES WavOracleTest.cpp
  LIBS recorder_core)
mureld_add_test(recorder_engine_rules LABEL unit
  SOURCES EngineRulesTest.cpp
  LIBS recorder_core)
