# On a real headless Wayland compositor (sway with XWayland and the desktop portal).
add_test(NAME e2e_wayland_freeze COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wayland_freeze.sh)
set_tests_properties(e2e_wayland_freeze PROPERTIES LABELS e2e TIMEOUT 180 RUN_SERIAL TRUE
  ENVIRONMENT "MARKORA=$<TARGET_FILE:markora>")
# The same under Qt's wayland platform, chosen by the user (no pointer input there).
add_test(NAME e2e_wayland_freeze_native COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wayland_freeze.sh)
set_tests_properties(e2e_wayland_freeze_native PROPERTIES LABELS e2e TIMEOUT 180 RUN_SERIAL TRUE
  ENVIRONMENT "MARKORA=$<TARGET_FILE:markora>;E2E_QT_PLATFORM=wayland")
