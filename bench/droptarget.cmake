# The drop target: one drag move through the registration and the target, and file drops of
# growing size, under Qt's offscreen routing.
add_executable(bench_droptarget ${CMAKE_CURRENT_SOURCE_DIR}/DropTargetBench.cpp)
target_link_libraries(bench_droptarget PRIVATE dragdrop Qt6::GuiPrivate benchmark::benchmark)
set_target_properties(bench_droptarget PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_test(NAME bench_droptarget_smoke COMMAND bench_droptarget --smoke --benchmark_min_time=0.01)
set_tests_properties(bench_droptarget_smoke PROPERTIES LABELS bench-smoke TIMEOUT 60
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=1")
