# The user's regional settings (decimal separator).
add_library(markora_platform_locale STATIC ${CMAKE_CURRENT_LIST_DIR}/Locale.cpp
  ${MARKORA_USER_LOCALE})
target_include_directories(markora_platform_locale PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(markora_platform_locale PUBLIC Qt6::Core)
