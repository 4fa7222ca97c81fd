# markora_gtest(NAME name LABEL plain|widget SOURCES ... LIBS ... [QT_MAIN] [SHARES what])
# QT_MAIN links a main() that creates a QGuiApplication on the offscreen platform,
# for plain code that renders text with Qt. SHARES names something every case
# changes that all processes see (the user's registry under Wine): CTest then
# runs no two cases sharing it at once, as each case is a process of its own.
# A build that runs only some tests (the Windows one) says which with
# MARKORA_PLAIN_ONLY, MARKORA_TESTS_LEFT_OUT and MARKORA_TEST_SOURCES_LEFT_OUT.
function(markora_gtest)
  cmake_parse_arguments(T "QT_MAIN" "NAME;LABEL;SHARES" "SOURCES;LIBS" ${ARGN})
  if((MARKORA_PLAIN_ONLY AND NOT T_LABEL STREQUAL "plain") OR T_NAME IN_LIST MARKORA_TESTS_LEFT_OUT)
    return()
  endif()
  foreach(left_out IN LISTS MARKORA_TEST_SOURCES_LEFT_OUT)
    list(FILTER T_SOURCES EXCLUDE REGEX "(^|/)${left_out}$")
  endforeach()
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_QT_MAIN)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} markora_test_qtmain GTest::gtest)
  else()
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  endif()
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  set(properties LABELS "${T_LABEL}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(T_SHARES)
    list(APPEND properties RESOURCE_LOCK "${T_SHARES}")
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES TEST_PREFIX "${T_NAME}."
    PROPERTIES ${properties})
endfunction()

# markora_qttest(NAME name SOURCES ... LIBS ...): a Qt Test program, one CTest entry.
function(markora_qttest)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(MARKORA_PLAIN_ONLY OR T_NAME IN_LIST MARKORA_TESTS_LEFT_OUT)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::Test)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  # Wine hands a Windows program no QT_* variable: there the platform comes as
  # the application's own option, which QApplication takes out of the arguments.
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} ${MARKORA_QT_PLATFORM_ARGUMENTS})
  set_tests_properties(${T_NAME} PROPERTIES LABELS widget
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
