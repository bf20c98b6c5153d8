# The tag and stream readers of audiotags and platform/asf.
mureld_add_fuzz_target(fuzz_mpeg SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/FuzzMpeg.cpp LIBS audiotags_core)
mureld_add_fuzz_target(fuzz_id3v2 SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/FuzzId3v2.cpp LIBS audiotags_core)
mureld_add_fuzz_target(fuzz_ogg SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/FuzzOgg.cpp LIBS audiotags_core)
mureld_add_fuzz_target(fuzz_wma SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/FuzzWma.cpp LIBS audiotags_core asf_core)
