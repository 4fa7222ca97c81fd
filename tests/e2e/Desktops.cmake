# On headless GNOME Shell and KWin sessions with XWayland and each desktop's own
# portal back end. GNOME asks at the first use whether programs may take
# screenshots: answered Allow, the whole freeze, draw, copy, undo and done runs
# as on KDE; answered Deny, Start gives the error box. Exit code 77: the desktop
# is not installed; skipped, never passed.
foreach(answer allow deny)
  add_test(NAME e2e_desktop_gnome_first_use_${answer}
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/desktop_freeze.sh)
  set_tests_properties(e2e_desktop_gnome_first_use_${answer} PROPERTIES LABELS e2e TIMEOUT 300
    RUN_SERIAL TRUE SKIP_RETURN_CODE 77
    ENVIRONMENT "MARKORA=$<TARGET_FILE:markora>;E2E_DESKTOP=gnome;E2E_FIRST_USE=${answer}")
endforeach()
add_test(NAME e2e_desktop_kde COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/desktop_freeze.sh)
set_tests_properties(e2e_desktop_kde PROPERTIES LABELS e2e TIMEOUT 300 RUN_SERIAL TRUE
  SKIP_RETURN_CODE 77 ENVIRONMENT "MARKORA=$<TARGET_FILE:markora>;E2E_DESKTOP=kde")
