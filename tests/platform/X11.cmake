# The X error trap against real errors from a private Xvfb that the test starts.
find_package(X11 REQUIRED)
markora_gtest(NAME test_platform_x11_error_trap LABEL plain
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/X11ErrorTrapTest.cpp
  LIBS markora_x11_error_trap X11::Xext)
# The capture on a private Xvfb: X errors on its thread while its toucher reads.
add_executable(test_platform_x11_capture ${CMAKE_CURRENT_LIST_DIR}/X11CaptureTest.cpp)
target_link_libraries(test_platform_x11_capture PRIVATE markora_platform_x11
  markora_x11_error_trap GTest::gtest)
target_include_directories(test_platform_x11_capture PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
add_test(NAME test_platform_x11_capture COMMAND test_platform_x11_capture)
set_tests_properties(test_platform_x11_capture PROPERTIES LABELS plain)
