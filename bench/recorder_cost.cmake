# A running recorder's CPU and wake-ups beside parecord (its real window; tones, music, speech).
add_executable(bench_recorder_cost ${CMAKE_CURRENT_SOURCE_DIR}/RecorderCostCheck.cpp)
target_link_libraries(bench_recorder_cost PRIVATE recorder)
target_compile_definitions(bench_recorder_cost PRIVATE RECORDER_INPUTS_SCRIPT="${CMAKE_CURRENT_SOURCE_DIR}/recorder_inputs.sh")
set_target_properties(bench_recorder_cost PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_test(NAME bench_recorder_cost_smoke COMMAND bench_recorder_cost --smoke)
set_tests_properties(bench_recorder_cost_smoke PROPERTIES LABELS bench-smoke TIMEOUT 120)
