# markora_print: the print dialog, over the print job of output/ and the
# numeric edit fields of controls/.
add_library(markora_print STATIC ${CMAKE_CURRENT_LIST_DIR}/DruckForm.cpp ${CMAKE_CURRENT_LIST_DIR}/DruckForm.h)
target_include_directories(markora_print PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(markora_print PUBLIC markora_printjob markora_numedit markora_controls Qt6::Widgets)
# Centred on the screen, frame included, by the helper beside the message boxes.
target_link_libraries(markora_print PUBLIC markora_platform_messagebox)
