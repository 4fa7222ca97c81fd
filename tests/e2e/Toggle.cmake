# The command line that desktops bind to a key: --toggle in and out of a running instance.
add_test(NAME e2e_toggle COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/toggle.sh)
set_tests_properties(e2e_toggle PROPERTIES LABELS e2e TIMEOUT 180 RUN_SERIAL TRUE
  ENVIRONMENT "MARKORA=$<TARGET_FILE:markora>;E2E_WM=openbox")
add_test(NAME e2e_no_display COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/no_display.sh)
set_tests_properties(e2e_no_display PROPERTIES LABELS e2e TIMEOUT 120
  ENVIRONMENT "MARKORA=$<TARGET_FILE:markora>")
# --toggle where a neighbour took the fallback runtime folder, or XDG_RUNTIME_DIR
# names a team's folder: passed over, its mode kept, the command still reaches
# the instance. Exit code 77: not root, so no second user to be the neighbour.
add_test(NAME e2e_toggle_runtime COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/toggle_runtime.sh)
set_tests_properties(e2e_toggle_runtime PROPERTIES LABELS e2e TIMEOUT 120 RUN_SERIAL TRUE
  SKIP_RETURN_CODE 77 ENVIRONMENT "MARKORA=$<TARGET_FILE:markora>;E2E_WM=none")
