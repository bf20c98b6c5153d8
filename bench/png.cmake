# PNG decoding and encoding: ours against libpng (through Qt) and netpbm.
add_executable(bench_png ${CMAKE_CURRENT_SOURCE_DIR}/PngBench.cpp)
target_link_libraries(bench_png PRIVATE png_core Qt6::Gui benchmark::benchmark)
target_include_directories(bench_png PRIVATE ${CMAKE_SOURCE_DIR})
set_target_properties(bench_png PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_test(NAME bench_png_smoke COMMAND bench_png --smoke --benchmark_min_time=0.01)
set_tests_properties(bench_png_smoke PROPERTIES LABELS bench-smoke TIMEOUT 60)
