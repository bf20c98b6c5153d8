# The help binding and the path helpers both programs share.
mureld_add_test(editor_core_unit LABEL unit
  SOURCES PathsTest.cpp HtmlHelpTest.cpp
  LIBS editor_core)
