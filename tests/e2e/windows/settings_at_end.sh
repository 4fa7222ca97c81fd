#!/usr/bin/env bash
# The settings in the registry at the program's end: after a close (Alt+F4 on
# the tool window), and at the session's end (wineboot --end-session sends
# every window WM_QUERYENDSESSION and WM_ENDSESSION, as a log-off does), each
# holding that run's choice of width.
source "$(dirname "$0")/wine_lib.sh"
KEY='HKCU\Software\Velmonta\Markora'

stored_width() {
    "$MARKORA_WINE" reg query "$KEY" /v StiftdickeMode </dev/null 2>/dev/null | tr -d '\r' |
        awk '$1 == "StiftdickeMode" {print $3}' || true
}
# choose_width KEY: Start, the width's key on the surface, Done.
choose_width() {
    click_start_done
    wait_for "drawing surface" surface_id
    sleep 0.3
    xdotool mousemove 640 400 key "$1"
    sleep 0.3
    click_start_done
    wait_for "the surface to close" no_surface
}

start_x
set_background
start_wine

note "a close writes the settings"
start_markora
choose_width ctrl+2 # width 7
xdotool windowactivate --sync "$(tool_window_id)" 2>/dev/null || true
xdotool key alt+F4
wait_for "the program to end after Alt+F4" process_gone "$MARKORA_PID"
[ "$(stored_width)" = 0x2 ] || fail "StiftdickeMode is '$(stored_width)' after the close, expected 0x2"

note "the session's end writes them"
start_markora
choose_width ctrl+4 # width 21
"$MARKORA_WINE" wineboot --end-session </dev/null >"$WORK/end.log" 2>&1 || true
wait_for "the program to end with the session" process_gone "$MARKORA_PID"
[ "$(stored_width)" = 0x4 ] || fail "StiftdickeMode is '$(stored_width)' after the session's end, expected 0x4"
note PASS
