# Printing end to end: a private CUPS scheduler with a PDF queue, the real print
# dialog under Xvfb, the page measured. Exit code 77 marks a machine where the
# scheduler (or the accessibility bus that reads the texts) cannot run: skipped,
# never passed.
foreach(wm openbox none)
  foreach(script print_page print_no_printer)
    add_test(NAME e2e_${script}_${wm} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/${script}.sh)
    set_tests_properties(e2e_${script}_${wm} PROPERTIES LABELS e2e TIMEOUT 180 RUN_SERIAL TRUE
      SKIP_RETURN_CODE 77 ENVIRONMENT "MARKORA=$<TARGET_FILE:markora>;E2E_WM=${wm}")
  endforeach()
endforeach()
