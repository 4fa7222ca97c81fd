# The interface texts, the print dialog's stored fields and the settings' wiring.
markora_qttest(NAME test_settings_texts
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SettingsTextsTest.cpp
  LIBS markora_app)
markora_qttest(NAME test_settings_printfields
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SettingsPrintFieldsTest.cpp
  LIBS markora_print_fields)
markora_qttest(NAME test_settings_wiring
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SettingsWiringTest.cpp
  LIBS markora_app)
# The stored place on a primary screen right of another, which does not start at x 0.
if(TARGET test_settings_wiring)
  add_test(NAME test_settings_wiring_primary_right
    COMMAND test_settings_wiring storedPlaceOnThePrimaryScreenIsKept)
  set_tests_properties(test_settings_wiring_primary_right PROPERTIES LABELS widget
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_LIST_DIR}/PrimaryRightOfAnother.json")
endif()
