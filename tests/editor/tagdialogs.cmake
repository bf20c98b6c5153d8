# The tag dialogs from the editor's File Information: in process over the real editor, and the
# built tarnix driven by xdotool on an X server and window manager of the test's own.
if(TARGET tarnix AND TARGET audiotags)
  mureld_add_test(editor_tagdialogs_x11 LABEL x11 SOURCES TagDialogTest.cpp LIBS editor audiotags_fixtures)
  add_dependencies(editor_tagdialogs_x11 tarnix)
  target_compile_definitions(editor_tagdialogs_x11 PRIVATE TARNIX_PROGRAM="$<TARGET_FILE:tarnix>")
endif()
