target_sources(markora_dialogs PRIVATE ${CMAKE_CURRENT_LIST_DIR}/EinstellungenForm.cpp)
