# The single-instance guard: a live owner keeps it, a dead one never blocks.
markora_gtest(NAME test_platform_lock LABEL plain
  SOURCES InstanceLockTest.cpp
  LIBS markora_platform_core)
