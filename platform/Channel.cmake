# Where the instance's lock and socket live, and the client's end of the socket,
# with no Qt: a `markora --toggle` start links this alone.
add_library(markora_instance_address STATIC ${CMAKE_CURRENT_LIST_DIR}/InstanceAddress.cpp)
target_include_directories(markora_instance_address PUBLIC ${PROJECT_SOURCE_DIR})
# It also goes into the program's shared library.
set_target_properties(markora_instance_address PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(markora_platform_core PUBLIC markora_instance_address)

# The local socket over which a second start hands a command to the running instance.
add_library(markora_platform_channel STATIC ${CMAKE_CURRENT_LIST_DIR}/InstanceChannel.cpp)
target_include_directories(markora_platform_channel PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(markora_platform_channel PUBLIC markora_instance_address Qt6::Core)
