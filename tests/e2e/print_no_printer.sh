#!/usr/bin/env bash
# Printing without a printer: the print dialog's printer line reads
# "- Kein Drucker -", Print shows "Zur Zeit ist kein Standard-Drucker gewählt.",
# nothing is printed, the wait window goes away and the dialog closes. Once with
# no print scheduler at all, once with a scheduler whose only queue is not the
# default.
source "$(dirname "$0")/a11y_bus.sh"
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/print_lib.sh"
use_accessibility

print_without_printer() {
    start_markora
    click_start_done
    wait_for "drawing surface" surface_id
    sleep 0.3
    xdotool key ctrl+p
    wait_for "print dialog" print_dialog_id
    wait_for "the printer line '- Kein Drucker -'" shows_text "- Kein Drucker -"
    mark_before_print
    xdotool key Return
    wait_for "the error box" error_box_id
    wait_for "the no-printer error, ended with a full stop" shows_text "Zur Zeit ist kein Standard-Drucker gewählt."
    wait_window_id && fail "the wait window stays after the failure"
    xdotool key Return
    wait_for "the error box to close" no_error_box
    wait_for "the print dialog to close after the error" no_print_dialog
    kill -0 "$MARKORA_PID" || fail "the program ended"
    # SIGTERM ends it as a close does; the next start must not find it still
    # holding the instance lock.
    kill "$MARKORA_PID"
    for _ in $(seq 200); do kill -0 "$MARKORA_PID" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$MARKORA_PID" 2>/dev/null && fail "the program did not end on SIGTERM"
    return 0
}

start_x
note "no print scheduler"
export CUPS_SERVER=$WORK/no-scheduler.sock
print_without_printer

note "a scheduler with a queue that is not the default"
start_cups
lpadmin -p PDF -v cups-pdf:/ -E -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null ||
    fail "lpadmin could not add the PDF queue"
print_without_printer
sleep 1
new_pdf && fail "something was printed: $(new_pdf)"
note "PASS"
