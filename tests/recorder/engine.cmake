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

# A recorder process without a window, driven by the sound-server tests.
add_executable(engine_record_child EngineRecordChild.cpp)
target_link_libraries(engine_record_child PRIVATE recorder_core gui)
target_precompile_headers(engine_record_child REUSE_FROM pch_gui)
mureld_add_test(recorder_engine_pulse LABEL pulse
  SOURCES EnginePulseTest.cpp
  LIBS Qt6::Core)
target_compile_definitions(recorder_engine_pulse PRIVATE ENGINE_RECORD_CHILD="$<TARGET_FILE:engine_record_child>"
  PULSE_LOOP_GUARD="$<TARGET_FILE:pulse_loop_guard>")
add_dependencies(recorder_engine_pulse engine_record_child pulse_loop_guard)
