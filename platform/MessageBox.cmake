# Error boxes and the wait cursor.
add_library(markora_platform_messagebox STATIC MessageBox.cpp MessageBox.h)
target_include_directories(markora_platform_messagebox PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(markora_platform_messagebox PUBLIC Qt6::Widgets)
