# Screen capture through the desktop portal, for Wayland sessions.
find_package(Qt6 REQUIRED COMPONENTS DBus)
add_library(markora_platform_portal STATIC
  ${CMAKE_CURRENT_LIST_DIR}/PortalCapture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PortalPicture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DesktopPicture.cpp
)
target_link_libraries(markora_platform_portal PUBLIC markora_platform_core Qt6::DBus Qt6::Widgets
  PRIVATE markora_platform_x11)
target_include_directories(markora_platform_portal PUBLIC ${PROJECT_SOURCE_DIR})
