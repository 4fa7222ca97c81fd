# The Debian package that `cpack -G DEB` makes from the install rules.
add_test(NAME test_package
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package.sh
    ${CMAKE_COMMAND} ${CMAKE_CPACK_COMMAND} ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
set_tests_properties(test_package PROPERTIES LABELS e2e TIMEOUT 600 RUN_SERIAL TRUE
  ENVIRONMENT "START_UNDER_X=1;E2E_WM=openbox")
