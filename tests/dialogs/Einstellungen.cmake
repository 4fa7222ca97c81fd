# The settings dialog, run from the info box.
markora_qttest(NAME test_dialogs_einstellungen
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/EinstellungenTest.cpp
  LIBS markora_dialogs)
