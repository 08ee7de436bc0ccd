# The game's saving operations killed in mid-save (tests/reliability/progress_kill.cpp), run by
# tests/reliability/store_kill.sh.
add_executable(progress_kill ${PROJECT_SOURCE_DIR}/tests/reliability/progress_kill.cpp)
target_link_libraries(progress_kill PRIVATE korvane_sim_lib korvane_scenes korvane_headless)
add_dependencies(progress_kill korvane_art korvane_sounds)
# A few kills in ctest too; ./test runs the thousand.
add_test(NAME progress_kill COMMAND progress_kill 40 ${CMAKE_BINARY_DIR}/progress_kill_test)

# The same operations with each write, fsync, rename and close of their saves failed (ENOSPC,
# EIO) by strace; ./test and ctest run it whole.
add_executable(store_faults ${PROJECT_SOURCE_DIR}/tests/reliability/store_faults.cpp)
target_link_libraries(store_faults PRIVATE korvane_sim_lib korvane_scenes korvane_headless)
add_dependencies(store_faults korvane_art korvane_sounds)
add_test(NAME store_faults COMMAND store_faults ${CMAKE_BINARY_DIR}/store_faults_test)
set_tests_properties(store_faults PROPERTIES SKIP_RETURN_CODE 77)
