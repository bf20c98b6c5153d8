# The two programs together, on an X server and a sound server of the test's own.
if(TARGET tarnix AND TARGET recorder)
  mureld_add_test(editor_endtoend_x11 LABEL x11 SOURCES EndToEndTest.cpp LIBS recorder editor)
  add_dependencies(editor_endtoend_x11 tarnix)
  target_compile_definitions(editor_endtoend_x11 PRIVATE TARNIX_PROGRAM="$<TARGET_FILE:tarnix>")
endif()

# The window over the real editor and its view, once the view is built.
if(TARGET editor AND TARGET audioeditor)
  mureld_add_test(editor_realengine_x11 LABEL x11 SOURCES RealEngineTest.cpp LIBS editor fake_audioeditor)
  target_compile_definitions(editor_realengine_x11 PRIVATE EDITOR_SHOT_DIR="${CMAKE_CURRENT_BINARY_DIR}")
endif()
