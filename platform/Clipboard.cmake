# The system clipboard over QClipboard.
add_library(markora_platform_clipboard STATIC ${CMAKE_CURRENT_LIST_DIR}/Clipboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Clipboard.h)
target_include_directories(markora_platform_clipboard PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(markora_platform_clipboard PUBLIC Qt6::Gui PRIVATE markora_common)
