# The signals that end the program, brought to the GUI thread.
add_library(markora_platform_signals STATIC ${CMAKE_CURRENT_LIST_DIR}/EndSignals.cpp)
target_include_directories(markora_platform_signals PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(markora_platform_signals PUBLIC Qt6::Core)
