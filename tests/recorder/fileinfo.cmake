mureld_add_test(recorder_fileinfo_unit LABEL unit
  SOURCES RecordingInfoTest.cpp
  LIBS recorder_core audiotags_fixtures)
