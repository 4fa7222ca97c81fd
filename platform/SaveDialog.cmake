# The save dialog of the tool window over QFileDialog.
add_library(markora_platform_savedialog STATIC SaveDialog.cpp SaveDialog.h)
target_include_directories(markora_platform_savedialog PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(markora_platform_savedialog PUBLIC Qt6::Widgets)
