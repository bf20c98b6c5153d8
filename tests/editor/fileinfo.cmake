# File Information over files that lame, oggenc and ffmpeg made.
if(TARGET editor)
  mureld_add_test(editor_fileinfo_oracle LABEL oracle
    SOURCES EditorFixture.cpp EditorFixture.h FileInfoTest.cpp
    LIBS editor fake_audioeditor)
endif()
