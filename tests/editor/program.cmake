# The editor as a user meets it: the built program on an X server and window manager of the test's own.
if(TARGET tarnix)
  mureld_add_test(editor_program_x11 LABEL x11 SOURCES ProgramTest.cpp LIBS editor fake_audioeditor)
  # Drops onto it, checked as a screen reader reads the status bar.
  mureld_add_test(editor_drop_atspi LABEL atspi SOURCES DropProgramTest.cpp LIBS editor fake_audioeditor)
  # Paths that are no files, signals and damaged files, read as a screen reader reads the boxes.
  mureld_add_test(editor_hostile_atspi LABEL atspi SOURCES HostileInputProgramTest.cpp LIBS editor fake_audioeditor)
  foreach(t editor_program_x11 editor_drop_atspi editor_hostile_atspi)
    add_dependencies(${t} tarnix test_drag_source)
    target_compile_definitions(${t} PRIVATE TARNIX_PROGRAM="$<TARGET_FILE:tarnix>"
                                            DRAG_SOURCE="$<TARGET_FILE:test_drag_source>")
  endforeach()
  target_compile_definitions(editor_hostile_atspi PRIVATE EDITOR_SHOT_DIR="${CMAKE_CURRENT_BINARY_DIR}")
endif()

# The editor's looks chosen from its Skin menu: popup shadows seen by the window system, shots of each look.
if(TARGET tarnix)
  mureld_add_test(editor_looks_x11 LABEL x11 SOURCES LooksX11Test.cpp LIBS editor fake_audioeditor)
  add_dependencies(editor_looks_x11 tarnix)
  target_compile_definitions(editor_looks_x11 PRIVATE TARNIX_PROGRAM="$<TARGET_FILE:tarnix>"
                                                      EDITOR_SHOT_DIR="${CMAKE_CURRENT_BINARY_DIR}")
endif()

# What the editor says and keeps when something fails (read by a screen reader), and its number
# boxes, driven from outside.
if(TARGET tarnix AND TARGET audiotags)
  mureld_add_test(editor_feedback_atspi LABEL atspi SOURCES FeedbackProgramTest.cpp LIBS editor audiotags_fixtures)
  add_dependencies(editor_feedback_atspi tarnix)
  target_compile_definitions(editor_feedback_atspi PRIVATE TARNIX_PROGRAM="$<TARGET_FILE:tarnix>")
endif()

# The editor's windows as a user sees them: a floating toolbar among the windows, the view's
# labels and the saved wave image, with shots for a person to look at.
if(TARGET tarnix)
  mureld_add_test(editor_frames_x11 LABEL x11 SOURCES FramesProgramTest.cpp LIBS editor fake_audioeditor)
  add_dependencies(editor_frames_x11 tarnix)
  target_compile_definitions(editor_frames_x11 PRIVATE TARNIX_PROGRAM="$<TARGET_FILE:tarnix>"
                                                       EDITOR_SHOT_DIR="${CMAKE_CURRENT_BINARY_DIR}")
endif()
