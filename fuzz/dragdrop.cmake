# Drag-and-drop block readers (dragdrop_core only).
mureld_add_fuzz_target(fuzz_dragdrop SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/FuzzDragDrop.cpp LIBS dragdrop_core)
# Drop data from other programs (URL lists, copied-files lists) through the data object.
mureld_add_fuzz_target(fuzz_drop_data SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/FuzzDropData.cpp LIBS ole dragdrop_core)
