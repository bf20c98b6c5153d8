# The recorder's dialogs: options, new recording, wizard and history list.
mureld_add_test(recorder_dialogs_gui LABEL gui
  SOURCES OptionsDialogTest.cpp NewDialogTest.cpp WizardDialogTest.cpp HistoryDialogTest.cpp
          DialogTestSupport.cpp DialogTestSupport.h
  LIBS recorder Qt6::Test)
target_compile_definitions(recorder_dialogs_gui PRIVATE GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/golden")
# History rows of files made by sox and ffmpeg, against ffprobe.
mureld_add_test(recorder_dialogs_oracle LABEL oracle
  SOURCES HistoryOracleTest.cpp DialogTestSupport.cpp DialogTestSupport.h
  LIBS recorder Qt6::Test)
target_compile_definitions(recorder_dialogs_oracle PRIVATE GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/golden")
