# PNG pictures (png_core only).
mureld_add_fuzz_target(fuzz_png SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/FuzzPng.cpp LIBS png_core)
