# The local socket over which a second start hands a command to the running instance.
add_library(markora_platform_channel STATIC ${CMAKE_CURRENT_LIST_DIR}/InstanceChannel.cpp)
target_include_directories(markora_platform_channel PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(markora_platform_channel PUBLIC Qt6::Core)
