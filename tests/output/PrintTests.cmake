# Printing: the page arithmetic and the job with a fake printer.
markora_gtest(NAME test_printlayout LABEL plain
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PrintLayoutTest.cpp
  LIBS markora_printlayout)
markora_gtest(NAME test_printjob LABEL plain
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PrintJobTest.cpp
  LIBS markora_printjob)
