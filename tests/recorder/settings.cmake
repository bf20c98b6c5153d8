mureld_add_test(recorder_core_unit LABEL unit
  SOURCES SettingsTest.cpp
  LIBS recorder_core)
target_compile_definitions(recorder_core_unit PRIVATE
  GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/golden")
