# The main window's menus and bars on a real X server and window manager, driven by xdotool.
if(TARGET editor)
  mureld_add_test(editor_menus_x11 LABEL x11 SOURCES EditorFixture.cpp EditorFixture.h MenusX11Test.cpp LIBS editor fake_audioeditor)
  target_compile_definitions(editor_menus_x11 PRIVATE EDITOR_SHOT_DIR="${CMAKE_CURRENT_BINARY_DIR}")
endif()

# The same menus and bars read by a screen reader (pyatspi) on a private accessibility bus.
if(TARGET editor)
  mureld_add_test(editor_menus_atspi LABEL atspi SOURCES EditorFixture.cpp EditorFixture.h AtspiBarsTest.cpp LIBS editor fake_audioeditor)
endif()

# The bars in every registered theme on a real X server: popups and their shadow windows, a
# floating toolbar's frame, and switches that leave no window behind.
if(TARGET editor)
  mureld_add_test(editor_themes_x11 LABEL x11 SOURCES EditorFixture.cpp EditorFixture.h ThemesX11Test.cpp LIBS editor fake_audioeditor)
  target_compile_definitions(editor_themes_x11 PRIVATE EDITOR_SHOT_DIR="${CMAKE_CURRENT_BINARY_DIR}")
endif()
