# The command dialogs over the call-logging engine: what each one shows and what its OK calls.
if(TARGET editor)
  mureld_add_test(editor_dialogs_gui LABEL gui
    SOURCES EditorFixture.cpp EditorFixture.h DialogFixture.h EffectDialogsTest.cpp EqualizerTest.cpp FormatDialogsTest.cpp OptionsTest.cpp SampleTypeCueTest.cpp DevicesTest.cpp
    LIBS editor fake_audioeditor)
endif()
# The same dialogs over the real editor, with files read back by ffprobe, sox and sndfile-info.
if(TARGET editor AND TARGET audioeditor)
  mureld_add_test(editor_dialogs_real_x11 LABEL x11 SOURCES RealDialogFixture.h RealEqualizerTest.cpp RealDevicesTest.cpp RealSaveTest.cpp RealSoundTest.cpp
                             RealDocumentTest.cpp
    LIBS editor fake_audioeditor)
endif()
# Every dialog from its menu entry in the built program, driven from outside with xdotool.
if(TARGET tarnix)
  mureld_add_test(editor_dialogs_program_x11 LABEL x11 SOURCES DialogProgramTest.cpp DevicesProgramTest.cpp LIBS editor fake_audioeditor)
  add_dependencies(editor_dialogs_program_x11 tarnix)
  target_compile_definitions(editor_dialogs_program_x11 PRIVATE TARNIX_PROGRAM="$<TARGET_FILE:tarnix>")
endif()
