mureld_add_test(recorder_window_gui LABEL gui SOURCES SpectrumTest.cpp AboutTest.cpp LIBS recorder)
