# Drag and drop: file drop blocks, item identifier lists and the URL-list adapter over many names.
add_executable(bench_dragdrop ${CMAKE_CURRENT_SOURCE_DIR}/DragDropBench.cpp)
target_link_libraries(bench_dragdrop PRIVATE dragdrop_core ole benchmark::benchmark)
target_include_directories(bench_dragdrop PRIVATE ${CMAKE_SOURCE_DIR})
set_target_properties(bench_dragdrop PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_test(NAME bench_dragdrop_smoke COMMAND bench_dragdrop --smoke --benchmark_min_time=0.01)
set_tests_properties(bench_dragdrop_smoke PROPERTIES LABELS bench-smoke TIMEOUT 60)
