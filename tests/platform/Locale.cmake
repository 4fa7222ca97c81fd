# The decimal separator of the user's regional settings, which the number fields use.
markora_gtest(NAME test_platform_locale LABEL plain
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LocaleTest.cpp
  LIBS markora_platform_locale)
