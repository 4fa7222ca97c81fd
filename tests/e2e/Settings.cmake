# Settings across runs of the real program, with and without a window manager.
foreach(wm openbox none)
  add_test(NAME e2e_settings_roundtrip_${wm}
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/settings_roundtrip.sh)
  set_tests_properties(e2e_settings_roundtrip_${wm} PROPERTIES LABELS e2e TIMEOUT 120 RUN_SERIAL TRUE
    ENVIRONMENT "MARKORA=$<TARGET_FILE:markora>;E2E_WM=${wm}")
endforeach()
# The screen under the pointer on two monitors, unscaled and with Qt's scaling.
add_test(NAME e2e_two_screens COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/two_screens.sh)
set_tests_properties(e2e_two_screens PROPERTIES LABELS e2e TIMEOUT 180 RUN_SERIAL TRUE
  ENVIRONMENT "MARKORA=$<TARGET_FILE:markora>;E2E_WM=openbox")
add_test(NAME e2e_two_screens_scaled COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/two_screens.sh)
set_tests_properties(e2e_two_screens_scaled PROPERTIES LABELS e2e TIMEOUT 180 RUN_SERIAL TRUE
  ENVIRONMENT "MARKORA=$<TARGET_FILE:markora>;E2E_WM=openbox;QT_SCALE_FACTOR=2")
# Without the shared-memory extension: Qt's grab must read the same screen.
add_test(NAME e2e_two_screens_noshm COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/two_screens.sh)
set_tests_properties(e2e_two_screens_noshm PROPERTIES LABELS e2e TIMEOUT 180 RUN_SERIAL TRUE
  ENVIRONMENT "MARKORA=$<TARGET_FILE:markora>;E2E_WM=openbox;E2E_XVFB_ARGS=-extension MIT-SHM")
# A FIFO, a folder, a dangling link or a neighbour's link as the settings
# file, a folder as its lock.
add_test(NAME e2e_settings_faults COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/settings_faults.sh)
set_tests_properties(e2e_settings_faults PROPERTIES LABELS e2e TIMEOUT 180 RUN_SERIAL TRUE
  ENVIRONMENT "MARKORA=$<TARGET_FILE:markora>;E2E_WM=openbox")
# SIGTERM, SIGHUP, SIGINT and SIGQUIT during a save on a 4K screen end the
# program as a close does: the settings written, no temporary file left. A
# standard error that is a closed pipe ends none of the roads that write there.
add_test(NAME e2e_end_on_signal COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/end_on_signal.sh)
set_tests_properties(e2e_end_on_signal PROPERTIES LABELS e2e TIMEOUT 180 RUN_SERIAL TRUE
  ENVIRONMENT "MARKORA=$<TARGET_FILE:markora>;E2E_WM=openbox;E2E_W=3840;E2E_H=2160")
