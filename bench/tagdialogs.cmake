# Showing the three tag dialogs on files with large tags.
if(TARGET audiotags)
  add_executable(bench_tagdialogs ${CMAKE_CURRENT_SOURCE_DIR}/TagDialogsBench.cpp)
  target_link_libraries(bench_tagdialogs PRIVATE audiotags benchmark::benchmark)
  set_target_properties(bench_tagdialogs PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  add_test(NAME bench_tagdialogs_smoke COMMAND bench_tagdialogs --smoke --benchmark_min_time=0.01)
  set_tests_properties(bench_tagdialogs_smoke PROPERTIES LABELS bench-smoke TIMEOUT 60)
endif()
