# Printing.
# markora_printlayout: the page arithmetic (centimetres to 0.1 mm with its range
#   check, the 0.1 mm mapping, the unprintable border, the ratio lock) with no Qt.
# markora_printjob: the print job over a printer and a wait window given as
#   interfaces (PrintPorts.h); the Qt printer is in platform/.
add_library(markora_printlayout STATIC ${CMAKE_CURRENT_LIST_DIR}/PrintLayout.cpp ${CMAKE_CURRENT_LIST_DIR}/PrintLayout.h)
target_include_directories(markora_printlayout PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(markora_printlayout PUBLIC markora_common)

add_library(markora_printjob STATIC ${CMAKE_CURRENT_LIST_DIR}/PrintJob.cpp ${CMAKE_CURRENT_LIST_DIR}/PrintJob.h
  ${CMAKE_CURRENT_LIST_DIR}/PrintPorts.h)
target_include_directories(markora_printjob PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(markora_printjob PUBLIC markora_printlayout Qt6::Gui)
