# The info box: its values, the help and web addresses, the settings dialog above it.
markora_qttest(NAME test_dialogs_infobox
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/InfoBoxTest.cpp
  LIBS markora_dialogs)
