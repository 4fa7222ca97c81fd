# The settings store, the interface texts and the help documents.
# markora_settings_store: the mapping of settings to stored values, no Qt.
# markora_settings_qt: the store over QSettings, no widgets.
# markora_settings_print: the print dialog's fields as the store's print layout.
add_library(markora_settings_store STATIC
  ${CMAKE_CURRENT_LIST_DIR}/SettingsStore.cpp ${CMAKE_CURRENT_LIST_DIR}/SettingsStore.h)
target_include_directories(markora_settings_store PUBLIC ${PROJECT_SOURCE_DIR})

add_library(markora_settings_qt STATIC
  ${CMAKE_CURRENT_LIST_DIR}/SettingsStoreQt.cpp ${CMAKE_CURRENT_LIST_DIR}/SettingsStoreQt.h)
target_link_libraries(markora_settings_qt PUBLIC markora_settings_store Qt6::Core)

add_library(markora_settings_print STATIC
  ${CMAKE_CURRENT_LIST_DIR}/PrintDialogLayout.cpp ${CMAKE_CURRENT_LIST_DIR}/PrintDialogLayout.h)
target_link_libraries(markora_settings_print PUBLIC markora_settings_store markora_print)

target_sources(markora_palette PRIVATE ${CMAKE_CURRENT_LIST_DIR}/InterfaceTexts.cpp)
target_link_libraries(markora_palette PUBLIC markora_settings_qt markora_settings_print markora_controls
  markora_platform_savedialog)

# The help documents go into "Hilfe" beside the program, where the info box
# looks for them.
set(help_sources ${PROJECT_SOURCE_DIR}/Hilfe/hilfe-en.html)
set(help_outputs)
foreach(source ${help_sources})
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
  set(output ${PROJECT_BINARY_DIR}/${relative})
  get_filename_component(output_dir ${output} DIRECTORY)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${output}
    DEPENDS ${source}
    COMMENT "Help document ${relative}")
  list(APPEND help_outputs ${output})
endforeach()
add_custom_target(markora_help ALL DEPENDS ${help_outputs})
add_dependencies(markora markora_help)
