# Whether a display is there before Qt is asked to open one.
markora_gtest(NAME test_platform_display LABEL plain
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DisplayCheckTest.cpp
  LIBS markora_platform_display)
