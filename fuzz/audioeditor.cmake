# The editor engine's open road (sniffing, WAV chunks, decoding, headerless files).
mureld_add_fuzz_target(fuzz_editor_open SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/FuzzEditorOpen.cpp LIBS audioeditor_core)
