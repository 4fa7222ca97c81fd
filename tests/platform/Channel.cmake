# The local socket between a --toggle start and the running instance.
markora_gtest(NAME test_platform_channel LABEL plain QT_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/InstanceChannelTest.cpp
  LIBS markora_platform_channel)
