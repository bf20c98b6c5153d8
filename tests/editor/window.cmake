# The main window over the call-logging engine: every command, recent files, drop, save road.
if(TARGET editor)
  mureld_add_test(editor_window_gui LABEL gui
    SOURCES EditorFixture.cpp EditorFixture.h CommandTableTest.cpp RecentFilesTest.cpp DropTest.cpp
            SaveRoadTest.cpp StartupTest.cpp
    LIBS editor fake_audioeditor)
endif()
