# The recorder's settings file (IniFile and the recorder's readers and writers) and its WAV
# header reader.
mureld_add_fuzz_target(fuzz_settings SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/FuzzSettings.cpp LIBS recorder_core)
mureld_add_fuzz_target(fuzz_recorder_wav SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/FuzzRecorderWav.cpp LIBS recorder_core)
