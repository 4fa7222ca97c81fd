# The numeric edit field: plain number text (parse, key filter, formatting) and
# the edit widget over it.
add_library(markora_numbertext STATIC ${CMAKE_CURRENT_LIST_DIR}/NumberText.cpp)
target_include_directories(markora_numbertext PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(markora_numbertext PUBLIC markora_common)

add_library(markora_numedit STATIC ${CMAKE_CURRENT_LIST_DIR}/NumEd.cpp ${CMAKE_CURRENT_LIST_DIR}/NumEd.h)
target_include_directories(markora_numedit PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(markora_numedit PUBLIC markora_numbertext markora_platform_locale Qt6::Widgets)
