# The info box with the program-wide values and the opener of documents.
target_sources(markora_dialogs PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/InfoBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Info.cpp)
target_link_libraries(markora_dialogs PUBLIC markora_controls markora_platform_messagebox
  markora_platform_shellopen)
