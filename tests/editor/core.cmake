# The editor's path helpers.
mureld_add_test(editor_core_unit LABEL unit
  SOURCES PathsTest.cpp
  LIBS editor_core)
