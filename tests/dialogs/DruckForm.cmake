# The print dialog on the offscreen platform, with a fake printer.
markora_qttest(NAME test_druckform
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DruckFormTest.cpp
  LIBS markora_print)
