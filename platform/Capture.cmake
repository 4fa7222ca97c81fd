add_library(markora_platform_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ScreenCapture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreenChoice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InstanceLock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Ticks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SwayPlacement.cpp
)
target_link_libraries(markora_platform_core PUBLIC markora_canvas Qt6::Gui)

find_package(X11 REQUIRED)
add_library(markora_platform_x11 STATIC
  ${CMAKE_CURRENT_LIST_DIR}/X11Stacking.cpp
  ${CMAKE_CURRENT_LIST_DIR}/X11Capture.cpp
)
target_link_libraries(markora_platform_x11 PUBLIC markora_platform_core Qt6::Widgets
  PRIVATE X11::X11 X11::Xext X11::xcb)
target_include_directories(markora_platform_x11 PUBLIC ${PROJECT_SOURCE_DIR})
