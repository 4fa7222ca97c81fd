# The screen under the pointer on monitors of different sizes, once the capture
# has prepared its memory for the primary one.
add_test(NAME e2e_uneven_screens COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/uneven_screens.sh)
set_tests_properties(e2e_uneven_screens PROPERTIES LABELS e2e TIMEOUT 120 RUN_SERIAL TRUE
  ENVIRONMENT "MARKORA=$<TARGET_FILE:markora>;E2E_WM=openbox")
