# The editor's recent-file list.
mureld_add_fuzz_target(fuzz_recent_files SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/FuzzRecentFiles.cpp LIBS editor_core)
