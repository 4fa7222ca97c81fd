# The message window on the offscreen platform.
markora_qttest(NAME test_meldform
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MeldFormTest.cpp
  LIBS markora_dialogs)
