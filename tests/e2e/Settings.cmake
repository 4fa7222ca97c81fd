# Settings across runs of the real program, with and without a window manager.
foreach(wm openbox none)
  add_test(NAME e2e_settings_roundtrip_${wm}
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/settings_roundtrip.sh)
  set_tests_properties(e2e_settings_roundtrip_${wm} PROPERTIES LABELS e2e TIMEOUT 120 RUN_SERIAL TRUE
    ENVIRONMENT "MARKORA=$<TARGET_FILE:markora>;E2E_WM=${wm}")
endforeach()
