# Our MP3, OGG and WMA recording paths against the public command-line encoders.
add_executable(bench_recorder_encoders ${CMAKE_CURRENT_SOURCE_DIR}/RecorderEncodersBench.cpp)
target_link_libraries(bench_recorder_encoders PRIVATE recorder_core benchmark::benchmark)
set_target_properties(bench_recorder_encoders PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_test(NAME bench_recorder_encoders_smoke
         COMMAND bench_recorder_encoders --smoke --benchmark_min_time=0.01)
set_tests_properties(bench_recorder_encoders_smoke PROPERTIES LABELS bench-smoke TIMEOUT 60)
