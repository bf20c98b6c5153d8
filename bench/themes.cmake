# The theme fills and a glyph effect: CPU time per call against their targets.
add_executable(bench_themes ${CMAKE_CURRENT_SOURCE_DIR}/ThemesBench.cpp)
target_link_libraries(bench_themes PRIVATE themes benchmark::benchmark)
target_include_directories(bench_themes PRIVATE ${CMAKE_SOURCE_DIR})
set_target_properties(bench_themes PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_test(NAME bench_themes_smoke COMMAND bench_themes --smoke --benchmark_min_time=0.01)
set_tests_properties(bench_themes_smoke PROPERTIES LABELS bench-smoke TIMEOUT 60
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=1")

# The editor's bars under each theme: a repaint of the menu bar, three toolbars and the open
# File menu, and a theme switch with every bar laid out and painted again.
if(TARGET editor)
  add_executable(bench_themed_bars ${CMAKE_CURRENT_SOURCE_DIR}/ThemedBarsBench.cpp)
  target_link_libraries(bench_themed_bars PRIVATE editor themes fake_audioeditor benchmark::benchmark)
  target_include_directories(bench_themed_bars PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(bench_themed_bars PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  add_test(NAME bench_themed_bars_smoke COMMAND bench_themed_bars --smoke --benchmark_min_time=0.01)
  set_tests_properties(bench_themed_bars_smoke PROPERTIES LABELS bench-smoke TIMEOUT 60
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=1")
endif()
