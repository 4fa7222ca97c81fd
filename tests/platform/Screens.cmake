# Choosing the screen to freeze and the part of the X root window it shows.
markora_gtest(NAME test_platform_screens LABEL plain
  SOURCES ScreenChoiceTest.cpp
  LIBS markora_platform_core)
