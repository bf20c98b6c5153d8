# The editor's engine on an hour of audio (20 s with --smoke): open to the first waveform,
# resident memory, Normalize, and the check program beside sox.
add_executable(bench_editor_engine ${CMAKE_CURRENT_SOURCE_DIR}/EditorEngineBench.cpp)
target_link_libraries(bench_editor_engine PRIVATE audioeditor_core benchmark::benchmark)
set_target_properties(bench_editor_engine PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_dependencies(bench_editor_engine tarnix-enginecheck)
add_test(NAME bench_editor_engine_smoke COMMAND bench_editor_engine --smoke --benchmark_min_time=0.01)
set_tests_properties(bench_editor_engine_smoke PROPERTIES LABELS bench-smoke TIMEOUT 60)
