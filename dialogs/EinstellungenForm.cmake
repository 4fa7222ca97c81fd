# The settings dialog; its buttons are the bitmap buttons of controls/.
target_sources(markora_dialogs PRIVATE ${CMAKE_CURRENT_LIST_DIR}/EinstellungenForm.cpp)
target_link_libraries(markora_dialogs PUBLIC markora_controls markora_platform_messagebox)
