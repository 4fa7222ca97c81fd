# The X error trap against real errors from a private Xvfb that the test starts.
find_package(X11 REQUIRED)
markora_gtest(NAME test_platform_x11_error_trap LABEL plain
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/X11ErrorTrapTest.cpp
  LIBS markora_x11_error_trap X11::Xext)
