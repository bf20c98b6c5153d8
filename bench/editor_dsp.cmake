# The editor's transforms over an hour of 44100 Hz stereo, beside sox's nearest effects.
add_executable(bench_editor_dsp ${CMAKE_CURRENT_SOURCE_DIR}/EditorDspBench.cpp)
target_link_libraries(bench_editor_dsp PRIVATE audioeditor_core benchmark::benchmark)
set_target_properties(bench_editor_dsp PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_test(NAME bench_editor_dsp_smoke COMMAND bench_editor_dsp --smoke --benchmark_min_time=0.01)
set_tests_properties(bench_editor_dsp_smoke PROPERTIES LABELS bench-smoke TIMEOUT 60)
