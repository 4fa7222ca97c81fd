add_library(markora_platform_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ScreenCapture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreenChoice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InstanceLock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Ticks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SwayPlacement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ThreadPriority.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgramFolder.cpp
)
target_link_libraries(markora_platform_core PUBLIC markora_canvas Qt6::Gui)

find_package(X11 REQUIRED)
find_package(Threads REQUIRED)
# The trap for X errors, with nothing but Xlib: shared by the capture's threads.
add_library(markora_x11_error_trap STATIC ${CMAKE_CURRENT_LIST_DIR}/X11ErrorTrap.cpp)
target_include_directories(markora_x11_error_trap PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(markora_x11_error_trap PUBLIC X11::X11 Threads::Threads)

add_library(markora_platform_x11 STATIC
  ${CMAKE_CURRENT_LIST_DIR}/X11Stacking.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowFrame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/X11Capture.cpp
)
target_link_libraries(markora_platform_x11 PUBLIC markora_platform_core Qt6::Widgets
  PRIVATE markora_x11_error_trap X11::X11 X11::Xext X11::xcb)
target_include_directories(markora_platform_x11 PUBLIC ${PROJECT_SOURCE_DIR})
