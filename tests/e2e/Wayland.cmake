# On a real headless Wayland compositor (sway with XWayland and the desktop portal).
add_test(NAME e2e_wayland_freeze COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wayland_freeze.sh)
set_tests_properties(e2e_wayland_freeze PROPERTIES LABELS e2e TIMEOUT 180 RUN_SERIAL TRUE
  ENVIRONMENT "MARKORA=$<TARGET_FILE:markora>")
