#!/usr/bin/env bash
# Printing when the print scheduler fails: never a hang, never a silent failure.
# The private scheduler is stopped (SIGSTOP) before Ctrl+P, stopped while the
# dialog is open (then Print, or the printer setup), made to refuse jobs, and
# killed just after Print. Each time the
# dialog must answer within seconds, a German message must name the failure, the
# wait window must go, the dialog must close and the frozen picture stay; once
# the scheduler is back, the dialog names the queue again. No job may reach the
# scheduler before it is killed.
#   FAULTS  the cases to run, in order (default: all of them)
FAULTS=${FAULTS:-"stopped_before_dialog stopped_in_dialog stopped_at_setup rejecting killed_after_print"}
source "$(dirname "$0")/a11y_bus.sh"
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/print_lib.sh"
use_accessibility

start_cups
add_pdf_queue
start_x
set_background
start_markora
click_start_done
wait_for "drawing surface" surface_id
sleep 0.3
FROZEN=$WORK/frozen.png
screenshot "$FROZEN"

# A stopped scheduler must be let go again, or the clean-up waits for it.
trap 'kill -CONT "$CUPSD_PID" 2>/dev/null || true; print_cleanup' EXIT

# Milliseconds since the given start (date +%s%N).
ms_since() { echo $((($(date +%s%N) - $1) / 1000000)); }

open_dialog() {
    xdotool key ctrl+p
    wait_for "print dialog" print_dialog_id
}

# expect_print_failure TEXT...: an error box with one of the texts, the wait
# window gone; OK closes box and dialog, and the frozen picture is unchanged.
expect_print_failure() {
    local t0 text shown=""
    t0=$(date +%s%N)
    wait_for "the error box" error_box_id
    for _ in $(seq 50); do
        for text in "$@"; do shows_text "$text" && shown=$text && break 2; done
        sleep 0.2
    done
    [ -n "$shown" ] || fail "the error box shows none of: $*; it shows: $(accessible_texts | tr '\n' '|')"
    note "message '$shown', $(ms_since "$t0") ms after the box was looked for"
    wait_window_id && fail "the wait window stays after the failure"
    xdotool key Return
    wait_for "the error box to close" no_error_box
    wait_for "the print dialog to close after the error" no_print_dialog
    screenshot "$WORK/after.png"
    expect_same_left_of_tool_window "$WORK/after.png" "$FROZEN" "the frozen picture after the failure"
}

# The program answers again once the scheduler does: the dialog names the queue.
expect_printing_back() {
    open_dialog
    wait_for "the printer line 'PDF an cups-pdf:/' again" shows_text "PDF an cups-pdf:/"
    xdotool key Escape
    wait_for "the print dialog to close" no_print_dialog
}

# No job reached the scheduler: asked of our own scheduler rather than of the
# PDF folder, which tests beside this one print into too.
no_jobs_so_far() {
    local jobs
    jobs=$(lpstat -W all -o) || fail "lpstat could not list the jobs"
    [ -z "$jobs" ] || fail "a job reached the scheduler: $jobs"
}

UNANSWERED="Der Druckdienst antwortet nicht."
for fault in $FAULTS; do
    note "$fault"
    case $fault in
    stopped_before_dialog)
        kill -STOP "$CUPSD_PID"
        t0=$(date +%s%N)
        open_dialog
        wait_for "the printer line '- Kein Drucker -'" shows_text "- Kein Drucker -"
        note "dialog with its printer line after $(ms_since "$t0") ms"
        t0=$(date +%s%N)
        xdotool key Return
        expect_print_failure "$UNANSWERED"
        note "Print to the closed dialog: $(ms_since "$t0") ms"
        kill -CONT "$CUPSD_PID"
        expect_printing_back
        ;;
    stopped_in_dialog)
        open_dialog
        wait_for "the printer line 'PDF an cups-pdf:/'" shows_text "PDF an cups-pdf:/"
        kill -STOP "$CUPSD_PID"
        t0=$(date +%s%N)
        xdotool key Return
        expect_print_failure "$UNANSWERED"
        note "Print to the closed dialog: $(ms_since "$t0") ms"
        kill -CONT "$CUPSD_PID"
        expect_printing_back
        ;;
    stopped_at_setup)
        open_dialog
        wait_for "the printer line 'PDF an cups-pdf:/'" shows_text "PDF an cups-pdf:/"
        kill -STOP "$CUPSD_PID"
        t0=$(date +%s%N)
        click_in "$(print_dialog_id)" 392 212 # Einrichten...
        wait_for "the error box" error_box_id
        wait_for "the message '$UNANSWERED'" shows_text "$UNANSWERED"
        note "setup refused after $(ms_since "$t0") ms"
        xdotool key Return
        wait_for "the error box to close" no_error_box
        # No setup dialog came instead, and the print dialog stays open.
        window_titled '^Printer setup$' && fail "the printer setup opened"
        wait_for "the printer line '- Kein Drucker -'" shows_text "- Kein Drucker -"
        print_dialog_id >/dev/null || fail "the print dialog closed"
        xdotool key Escape
        wait_for "the print dialog to close" no_print_dialog
        kill -CONT "$CUPSD_PID"
        expect_printing_back
        ;;
    rejecting)
        cupsreject PDF
        open_dialog
        wait_for "the printer line 'PDF an cups-pdf:/'" shows_text "PDF an cups-pdf:/"
        xdotool key Return
        expect_print_failure "Der Drucker PDF nimmt zur Zeit keine Aufträge an."
        cupsaccept PDF
        expect_printing_back
        ;;
    killed_after_print)
        # What the backend had already started may still come out now.
        no_jobs_so_far
        open_dialog
        wait_for "the printer line 'PDF an cups-pdf:/'" shows_text "PDF an cups-pdf:/"
        xdotool key Return
        sleep 0.05
        kill -KILL "$CUPSD_PID"
        # Where the job was when the scheduler died decides which step failed.
        expect_print_failure "Der Druckauftrag konnte nicht an den Drucker übergeben werden." \
            "Der Druckauftrag kann nicht gestartet werden." \
            "Zur Zeit ist kein Standard-Drucker gewählt." "$UNANSWERED" \
            "Der Druckdienst ist während des Druckauftrags ausgefallen."
        ;;
    *) fail "unknown fault $fault" ;;
    esac
done
case $FAULTS in *killed_after_print*) ;; *) no_jobs_so_far ;; esac
kill -0 "$MARKORA_PID" || fail "the program ended"
note "PASS"
