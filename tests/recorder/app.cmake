# The recorder as a user meets it: its main window in process, and the program itself, on an
# X server and a sound server of the test's own.
mureld_add_test(recorder_app_x11 LABEL x11 SOURCES MainWindowTestSupport.h MureldProgramTest.cpp MainWindowSourceTest.cpp MainWindowPlaybackTest.cpp
  MainWindowRecordingTest.cpp MainWindowTrayTest.cpp MainWindowDesktopTest.cpp RecorderFormsTest.cpp SpectrumOnScreenTest.cpp FaceLabelTest.cpp
  LIBS recorder)
add_dependencies(recorder_app_x11 mureld)
target_compile_definitions(recorder_app_x11 PRIVATE MURELD_PROGRAM="$<TARGET_FILE:mureld>")
