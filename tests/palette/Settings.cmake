# Tests of the settings store and the interface texts.
markora_gtest(NAME test_settings_store LABEL plain
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SettingsStoreTest.cpp
  LIBS markora_settings_store)
markora_gtest(NAME test_settings_file LABEL plain QT_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SettingsFileTest.cpp
  LIBS markora_settings_qt)
markora_qttest(NAME test_settings_texts
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SettingsTextsTest.cpp
  LIBS markora_palette)
markora_qttest(NAME test_settings_printfields
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SettingsPrintFieldsTest.cpp
  LIBS markora_settings_print)
markora_qttest(NAME test_settings_wiring
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SettingsWiringTest.cpp
  LIBS markora_palette)
# The stored place on a primary screen right of another, which does not start at x 0.
add_test(NAME test_settings_wiring_primary_right
  COMMAND test_settings_wiring storedPlaceOnThePrimaryScreenIsKept)
set_tests_properties(test_settings_wiring_primary_right PROPERTIES LABELS widget
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_LIST_DIR}/PrimaryRightOfAnother.json")
