# The menu and toolbar layout: LayoutViewers of a toolbar and of a long popup, and items
# inserted into a shown view.
add_executable(bench_toolbar ${CMAKE_CURRENT_SOURCE_DIR}/ToolbarBench.cpp)
target_link_libraries(bench_toolbar PRIVATE toolbar benchmark::benchmark)
set_target_properties(bench_toolbar PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_test(NAME bench_toolbar_smoke COMMAND bench_toolbar --benchmark_min_time=0.01)
set_tests_properties(bench_toolbar_smoke PROPERTIES LABELS bench-smoke TIMEOUT 60
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=1")

# Docking: a dock of 12 toolbars arranged, and one step of a live drag.
add_executable(bench_toolbar_dock ${CMAKE_CURRENT_SOURCE_DIR}/DockBench.cpp)
target_link_libraries(bench_toolbar_dock PRIVATE toolbar benchmark::benchmark)
set_target_properties(bench_toolbar_dock PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_test(NAME bench_toolbar_dock_smoke COMMAND bench_toolbar_dock --benchmark_min_time=0.01)
set_tests_properties(bench_toolbar_dock_smoke PROPERTIES LABELS bench-smoke TIMEOUT 60
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=1")
