# The engine on a private, headless PipeWire (pipewire-pulse); skipped with the reason where
# PipeWire cannot start.
mureld_add_test(recorder_pipewire LABEL pipewire
  SOURCES EnginePipeWireTest.cpp EncoderTestSupport.cpp EncoderTestSupport.h
  LIBS recorder_core)
