# The capture path of a WAV recording: gate, conversion and file writes per second of audio.
add_executable(bench_recorder_engine ${CMAKE_CURRENT_SOURCE_DIR}/RecorderEngineBench.cpp)
target_link_libraries(bench_recorder_engine PRIVATE recorder_core benchmark::benchmark)
set_target_properties(bench_recorder_engine PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_test(NAME bench_recorder_engine_smoke COMMAND bench_recorder_engine --benchmark_min_time=0.01)
set_tests_properties(bench_recorder_engine_smoke PROPERTIES LABELS bench-smoke TIMEOUT 60)
