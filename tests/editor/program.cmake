# The editor as a user meets it: the built program on an X server and window manager of the test's own.
if(TARGET tarnix)
  mureld_add_test(editor_program_x11 LABEL x11 SOURCES ProgramTest.cpp LIBS editor)
  add_dependencies(editor_program_x11 tarnix)
  target_compile_definitions(editor_program_x11 PRIVATE TARNIX_PROGRAM="$<TARGET_FILE:tarnix>")
endif()
