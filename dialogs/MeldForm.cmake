target_sources(markora_dialogs PRIVATE ${CMAKE_CURRENT_LIST_DIR}/MeldForm.cpp)
# The message window's text is a shadow label.
target_link_libraries(markora_dialogs PUBLIC markora_controls)
