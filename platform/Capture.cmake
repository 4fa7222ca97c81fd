add_library(markora_platform_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ScreenCapture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InstanceLock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Ticks.cpp
)
target_link_libraries(markora_platform_core PUBLIC markora_canvas Qt6::Gui)
