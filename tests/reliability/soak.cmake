# The soak test (tests/reliability/soak_test.cpp): random battles under the sanitizers. Its
# eight shards are separate ctest tests so they run side by side.
add_executable(soak_tests ${PROJECT_SOURCE_DIR}/tests/reliability/soak_test.cpp ${KORVANE_CHECKED_CALLS})
target_link_libraries(soak_tests PRIVATE korvane_sim_lib korvane_scenes korvane_headless GTest::gtest GTest::gtest_main)
add_dependencies(soak_tests korvane_art korvane_sounds)
gtest_discover_tests(soak_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600 LABELS soak)

# The content sweep (tests/reliability/content_sweep_test.cpp): every content file changed one
# place at a time under the sanitizers; eight shards side by side as well.
add_executable(content_sweep_tests ${PROJECT_SOURCE_DIR}/tests/reliability/content_sweep_test.cpp)
target_link_libraries(content_sweep_tests PRIVATE korvane_sim_lib korvane_scenes korvane_headless GTest::gtest GTest::gtest_main)
add_dependencies(content_sweep_tests korvane_art korvane_sounds)
gtest_discover_tests(content_sweep_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 900 LABELS sweep)
