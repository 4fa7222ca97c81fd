#!/usr/bin/env bash
# The session's end under Wine (wineboot --end-session sends every window
# WM_QUERYENDSESSION and WM_ENDSESSION, as a log-off does): the program ends
# and has written its settings, this run's choice among them.
source "$(dirname "$0")/wine_lib.sh"
KEY='HKCU\Software\Velmonta\Markora'

start_x
set_background
start_wine
start_markora
click_start_done
wait_for "drawing surface" surface_id
sleep 0.3
xdotool mousemove 640 400 key ctrl+4 # width 21
sleep 0.3
"$MARKORA_WINE" wineboot --end-session </dev/null >"$WORK/end.log" 2>&1 || true
wait_for "the program to end with the session" process_gone "$MARKORA_PID"
width=$("$MARKORA_WINE" reg query "$KEY" /v StiftdickeMode </dev/null 2>/dev/null | tr -d '\r' |
    awk '$1 == "StiftdickeMode" {print $3}') || true
[ "$width" = 0x4 ] || fail "StiftdickeMode is '$width' after the session's end, expected 0x4"
note PASS
