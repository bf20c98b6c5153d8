# Drag-and-drop block readers (dragdrop_core only).
mureld_add_fuzz_target(fuzz_dragdrop SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/FuzzDragDrop.cpp LIBS dragdrop_core)
