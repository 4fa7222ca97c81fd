#!/usr/bin/env bash
# The session's end while a picture is being written (end_session_at sends
# every window WM_QUERYENDSESSION and WM_ENDSESSION, as a log-off does, the
# moment the hidden temporary file beside the target is there): the save
# finishes first (the messages wait for the GUI thread's save), no temporary
# file is left, the picture is whole and this run's settings are written, all
# by the time the last window has answered. (A file replaced keeps its old
# bytes on every failure: test_windows_replacing_file.) A large screen of noise makes the PNG slow enough to
# be caught while it is written.
source "$(dirname "$0")/wine_lib.sh"
E2E_WIN_END_SESSION_AT=${E2E_WIN_END_SESSION_AT:?the program that ends the session (end_session_at.cpp)}
KEY='HKCU\Software\Velmonta\Markora'

stored_width() {
    "$MARKORA_WINE" reg query "$KEY" /v StiftdickeMode </dev/null 2>/dev/null | tr -d '\r' |
        awk '$1 == "StiftdickeMode" {print $3}' || true
}
save_dialog() { xdotool search --onlyvisible --name '^Bildschirminhalt speichern$|^Save screen$' | head -1; }
temp_file() { find "$WORK/shots" -name '.shot.png.*.tmp' | grep -m1 .; }

start_x
convert -size ${E2E_W}x${E2E_H} xc: +noise Random "$WORK/noise.png"
display -window root "$WORK/noise.png" >/dev/null 2>&1 || true
start_wine
mkdir -p "$WORK/shots"

start_markora
click_start_done
wait_for "drawing surface" surface_id
sleep 0.3
xdotool mousemove 640 400 key ctrl+4 # width 21: the end must store it
sleep 0.2
# Waits for the temporary file and ends the session the moment it is there.
windows_name=$(echo "Z:$WORK/shots/.shot.png.*.tmp" | tr / '\\')
"$MARKORA_WINE" "$E2E_WIN_END_SESSION_AT" "$windows_name" </dev/null >"$WORK/end.log" 2>&1 &
END_PID=$!
PIDS+=($END_PID)
xdotool key ctrl+s
wait_for "save dialog" save_dialog
sleep 0.5
xdotool windowactivate --sync "$(save_dialog)" 2>/dev/null || true
xdotool key ctrl+a
# Slowly: a character lost under load makes a name the program refuses.
xdotool type --delay 25 "Z:$WORK/shots/shot.png"
xdotool key Return
# Each window may take up to the 10 s Windows would give it.
for _ in $(seq 600); do process_gone "$END_PID" && break; sleep 0.1; done
process_gone "$END_PID" || fail "the session's end still under way after 60 s: $(ls -la "$WORK/shots")"
wait "$END_PID" || fail "no temporary file beside the picture: $(cat "$WORK/end.log")"
note "$(tr -d '\r' <"$WORK/end.log")"
# Every window has answered: Windows may end the process now, and Wine does
# not, so it is ended here, whatever it still had to do.
kill -KILL "$MARKORA_PID" 2>/dev/null || true
wait_for "the program's end" process_gone "$MARKORA_PID"
leftover=$(temp_file || true)
[ -z "$leftover" ] || fail "temporary file left after the session's end: $leftover"
[ -e "$WORK/shots/shot.png" ] || fail "no picture: the save did not finish before the end"
[ "$(identify -format '%wx%h' "$WORK/shots/shot.png" 2>/dev/null)" = "${E2E_W}x${E2E_H}" ] ||
    fail "a half-written picture after the session's end"
[ "$(stored_width)" = 0x4 ] || fail "StiftdickeMode is '$(stored_width)' after the session's end, expected 0x4"
note PASS
