# Tests of the settings store and the interface texts.
markora_gtest(NAME test_settings_store LABEL plain
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SettingsStoreTest.cpp
  LIBS markora_settings_store)
