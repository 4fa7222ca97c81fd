# Opening the help document and web addresses with the desktop's opener:
# xdg-open, or the shell's "open" on Windows.
if(MARKORA_WINDOWS)
  set(shell_open ${CMAKE_CURRENT_LIST_DIR}/windows/ShellOpen.cpp)
else()
  set(shell_open ${CMAKE_CURRENT_LIST_DIR}/ShellOpen.cpp)
endif()
add_library(markora_platform_shellopen STATIC ${CMAKE_CURRENT_LIST_DIR}/ShellTarget.cpp
  ${shell_open} ${CMAKE_CURRENT_LIST_DIR}/ShellOpen.h)
target_include_directories(markora_platform_shellopen PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(markora_platform_shellopen PUBLIC Qt6::Core)
if(MARKORA_WINDOWS)
  # The owner's window, so that the shell's own questions come up above it.
  target_link_libraries(markora_platform_shellopen PRIVATE Qt6::Widgets shell32 ole32)
endif()
