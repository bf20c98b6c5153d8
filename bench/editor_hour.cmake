# An hour through the editor's engine beside cat, ffmpeg and sox on the same files, ours and the
# peer alternating, medians of the rounds (bench/README.md).
add_executable(bench_editor_hour ${CMAKE_CURRENT_SOURCE_DIR}/EditorHourBench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Compare.h)
target_link_libraries(bench_editor_hour PRIVATE audioeditor_core benchmark::benchmark)
set_target_properties(bench_editor_hour PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_test(NAME bench_editor_hour_smoke COMMAND bench_editor_hour --smoke --benchmark_min_time=0.01)
set_tests_properties(bench_editor_hour_smoke PROPERTIES LABELS bench-smoke TIMEOUT 60)
