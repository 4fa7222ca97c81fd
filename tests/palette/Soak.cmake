# Left out where the build says so (it reads Linux's /proc).
if(test_palette_soak IN_LIST MARKORA_TESTS_LEFT_OUT)
  return()
endif()
# The soak test: a long random run over the surface's logic and many Start/Done
# cycles of the real forms. Labelled soak, so the full run has it and the
# sanitizer run (plain and widget tests) does not.
add_executable(test_palette_soak SoakTest.cpp)
target_link_libraries(test_palette_soak PRIVATE markora_palette GTest::gtest)
target_include_directories(test_palette_soak PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
gtest_discover_tests(test_palette_soak
  DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES TEST_PREFIX "test_palette_soak."
  PROPERTIES LABELS soak ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
