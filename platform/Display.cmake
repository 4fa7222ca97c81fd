# Whether a display is there at all, asked before Qt starts.
find_package(X11 REQUIRED)
add_library(markora_platform_display STATIC ${CMAKE_CURRENT_LIST_DIR}/DisplayCheck.cpp)
target_include_directories(markora_platform_display PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(markora_platform_display PUBLIC Qt6::Core PRIVATE X11::xcb)
