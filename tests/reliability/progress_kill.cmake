# The game's saving operations killed in mid-save (tests/reliability/progress_kill.cpp), run by
# tests/reliability/store_kill.sh.
add_executable(progress_kill ${PROJECT_SOURCE_DIR}/tests/reliability/progress_kill.cpp)
target_link_libraries(progress_kill PRIVATE korvane_sim_lib korvane_scenes korvane_headless)
add_dependencies(progress_kill korvane_art korvane_sounds)
# A few kills in ctest too; ./test runs the thousand.
add_test(NAME progress_kill COMMAND progress_kill 40 ${CMAKE_BINARY_DIR}/progress_kill_test)
