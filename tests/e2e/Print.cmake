# Printing end to end: a private CUPS scheduler with a PDF queue, the real print
# dialog under Xvfb, the page measured. Exit code 77 marks a machine where the
# scheduler (or the accessibility bus that reads the texts) cannot run: skipped,
# never passed.
# print_test(NAME SCRIPT [TIMEOUT s] [ENV var=value...]): one run of a print
# script under openbox (a row's own E2E_WM wins), serial, since every run has
# its scheduler's PDFs land in the same folder.
function(print_test name script)
  cmake_parse_arguments(P "" "TIMEOUT" "ENV" ${ARGN})
  if(NOT P_TIMEOUT)
    set(P_TIMEOUT 180)
  endif()
  add_test(NAME ${name} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/${script}.sh)
  list(JOIN P_ENV ";" env)
  if(NOT env MATCHES "E2E_WM=")
    set(env "E2E_WM=openbox;${env}")
  endif()
  set_tests_properties(${name} PROPERTIES LABELS e2e TIMEOUT ${P_TIMEOUT} RUN_SERIAL TRUE
    SKIP_RETURN_CODE 77 ENVIRONMENT "MARKORA=$<TARGET_FILE:markora>;${env}")
endfunction()

foreach(wm openbox none)
  foreach(script print_page print_no_printer)
    print_test(e2e_${script}_${wm} ${script} ENV E2E_WM=${wm})
  endforeach()
endforeach()
# Where the page is printed on queues with and without an unprintable border:
# margins smaller than Qt's own page margins on a queue that prints the whole
# sheet; on one with a 1 cm border a margin beyond it and one inside it (the
# picture then starts at the border, 1 cm from the edge).
print_test(e2e_print_page_edge print_page
  ENV PRINT_LEFT=0,2 PRINT_TOP=0,3 WANT_LEFT=20 WANT_TOP=30)
print_test(e2e_print_page_border1cm print_page
  ENV PRINT_QUEUE=border1cm PRINT_TOP=0,5 WANT_LEFT=250 WANT_TOP=100)
# The scheduler stopped before and during the dialog, refusing jobs, killed just
# after Print: the program answers within seconds and reports every failed job.
print_test(e2e_print_scheduler_faults print_scheduler_faults TIMEOUT 240)
# A negative width and height print as typed: the picture mirrored, left of the
# left margin and above the top one. Width -3 cm from 5 cm: between 2 and 5 cm;
# height -7,5 cm from 9 cm: between 1,5 and 9 cm.
print_test(e2e_print_page_mirrored print_page
  ENV PRINT_LEFT=5 PRINT_TOP=9 PRINT_WIDTH=-3 PRINT_HEIGHT=-7,5
  WANT_LEFT=200 WANT_TOP=150 WANT_WIDTH=300 WANT_HEIGHT=750 WANT_MIRRORED=xy)
# A scheduler that keeps no job history forgets a job once it is done: the
# program must not take that for a lost job.
print_test(e2e_print_page_no_history print_page ENV "CUPSD_CONF_EXTRA=PreserveJobHistory No")
