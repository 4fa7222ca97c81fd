# The local socket between a --toggle start and the running instance.
markora_gtest(NAME test_platform_channel LABEL plain QT_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/InstanceChannelTest.cpp
  LIBS markora_platform_channel)
# The runtime folder that the instance and a --toggle start both work out, with no Qt.
markora_gtest(NAME test_platform_instance_address LABEL plain
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/InstanceAddressTest.cpp
  LIBS markora_instance_address)
