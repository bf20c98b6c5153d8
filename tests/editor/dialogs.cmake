# The command dialogs over the call-logging engine: what each one shows and what its OK calls.
if(TARGET editor)
  mureld_add_test(editor_dialogs_gui LABEL gui
    SOURCES EditorFixture.cpp EditorFixture.h DialogFixture.h EffectDialogsTest.cpp EqualizerTest.cpp FormatDialogsTest.cpp OptionsTest.cpp SampleTypeCueTest.cpp DevicesTest.cpp
    LIBS editor)
endif()
