# The editor's MP3, OGG, MP2 and WMA savers against the public command-line encoders.
add_executable(bench_editor_formats ${CMAKE_CURRENT_SOURCE_DIR}/EditorFormatsBench.cpp)
target_link_libraries(bench_editor_formats PRIVATE audioeditor_core benchmark::benchmark)
set_target_properties(bench_editor_formats PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_test(NAME bench_editor_formats_smoke
         COMMAND bench_editor_formats --smoke --benchmark_min_time=0.01)
set_tests_properties(bench_editor_formats_smoke PROPERTIES LABELS bench-smoke TIMEOUT 60)
