# The audio layer's hot paths: the capture path per second of audio, and one FFT.
add_executable(bench_audio_layer ${CMAKE_CURRENT_SOURCE_DIR}/AudioLayerBench.cpp)
target_link_libraries(bench_audio_layer PRIVATE audio_core benchmark::benchmark)
set_target_properties(bench_audio_layer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_test(NAME bench_audio_layer_smoke COMMAND bench_audio_layer --benchmark_min_time=0.01)
set_tests_properties(bench_audio_layer_smoke PROPERTIES LABELS bench-smoke TIMEOUT 60)
# The start of a recording beside parecord (sample counts, not time).
add_executable(bench_record_start ${CMAKE_CURRENT_SOURCE_DIR}/RecordStartCheck.cpp)
target_link_libraries(bench_record_start PRIVATE audio_core)
set_target_properties(bench_record_start PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_test(NAME bench_record_start_smoke COMMAND bench_record_start --smoke)
set_tests_properties(bench_record_start_smoke PROPERTIES LABELS bench-smoke TIMEOUT 60)
