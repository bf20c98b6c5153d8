# The editor from its start to the first painted waveform of a long WAV given on its command line.
if(TARGET editor)
  add_executable(bench_editor_start ${CMAKE_CURRENT_SOURCE_DIR}/EditorStartBench.cpp)
  target_link_libraries(bench_editor_start PRIVATE editor benchmark::benchmark)
  set_target_properties(bench_editor_start PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  add_test(NAME bench_editor_start_smoke COMMAND bench_editor_start --smoke --benchmark_min_time=0.01)
  set_tests_properties(bench_editor_start_smoke PROPERTIES LABELS bench-smoke TIMEOUT 60)
endif()
