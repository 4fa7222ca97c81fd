# Tests of the numeric edit field: plain number text, the widget.
markora_gtest(NAME test_numbertext LABEL plain
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/NumEdTextTest.cpp
  LIBS markora_numbertext)
markora_qttest(NAME test_numedit_widget
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/NumEdWidgetTest.cpp
  LIBS markora_numedit)
