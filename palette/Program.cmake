add_library(markora_palette STATIC
  ToolForm.cpp
  Glyphs.cpp
  Program.cpp
  PrintWiring.cpp
  SettingsWiring.cpp
  Startup.cpp
)
target_link_libraries(markora_palette PUBLIC markora_palette_core markora_surface markora_dialogs markora_print markora_platform_printer
  markora_platform_core markora_platform_x11 markora_platform_portal markora_export
  markora_platform_savedialog markora_platform_messagebox markora_platform_clipboard
  markora_platform_display markora_platform_channel Qt6::Widgets)

add_executable(markora main.cpp)
target_link_libraries(markora PRIVATE markora_palette)
set_target_properties(markora PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
qt_add_resources(markora markora_icon PREFIX /markora BASE ${PROJECT_SOURCE_DIR}/data FILES ${PROJECT_SOURCE_DIR}/data/markora.png)
