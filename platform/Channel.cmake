# Where the instance's lock and socket live, and the client's end of the socket,
# with no Qt: a `markora --toggle` start links this alone.
add_library(markora_instance_address STATIC ${MARKORA_INSTANCE_ADDRESS})
target_include_directories(markora_instance_address PUBLIC ${PROJECT_SOURCE_DIR})
# It also goes into the program's shared library.
set_target_properties(markora_instance_address PROPERTIES POSITION_INDEPENDENT_CODE ON)
if(TARGET markora_platform_core)
  target_link_libraries(markora_platform_core PUBLIC markora_instance_address)
endif()

# The local socket over which a second start hands a command to the running instance.
# The header by name: AUTOMOC finds it beside the Linux source only.
add_library(markora_platform_channel STATIC ${MARKORA_INSTANCE_CHANNEL}
  ${CMAKE_CURRENT_LIST_DIR}/InstanceChannel.h)
target_include_directories(markora_platform_channel PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(markora_platform_channel PUBLIC markora_instance_address Qt6::Core)
if(MARKORA_WINDOWS)
  # The pipe's access list and the tokens of its two ends.
  target_link_libraries(markora_instance_address PUBLIC advapi32)
endif()
