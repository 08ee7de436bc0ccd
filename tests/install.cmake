# The installed game finds its own content: `cmake --install` into a scratch prefix, then the
# installed korvane-sim plays into a battle; a level table broken in the installed copy only
# must stop it, naming that copy (tests/install_test.sh).
add_test(NAME install_test
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install_test.sh ${CMAKE_BINARY_DIR}
                 ${CMAKE_BINARY_DIR}/install_test)
set_tests_properties(install_test PROPERTIES TIMEOUT 300)
