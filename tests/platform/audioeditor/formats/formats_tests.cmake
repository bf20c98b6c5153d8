# The save formats, each file checked by an outside tool.
mureld_add_test(audioeditor_formats LABEL oracle
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SaveFormatsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/FormatTestKit.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FormatTestKit.h
  LIBS audioeditor_core)
