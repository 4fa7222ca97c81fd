#!/usr/bin/env bash
# SIGTERM (a logout, `kill`) and SIGHUP end the program as closing the tool window
# does: sent while a picture is being saved, the save finishes (or fails) cleanly
# first, no hidden temporary file is left beside it, and this run's settings are
# written. A large screen of noise makes the PNG slow enough for the signal to
# come while it is written.
source "$(dirname "$0")/lib.sh"

INI=$WORK/home/.config/Velmonta/Markora.ini
ended() { ! kill -0 "$MARKORA_PID" 2>/dev/null; }
save_dialog() { xdotool search --all --onlyvisible --pid "$MARKORA_PID" --name '^Bildschirminhalt speichern$|^Save screen$' | grep -m1 .; }

start_x
convert -size ${E2E_W}x${E2E_H} xc: +noise Random "$WORK/noise.png"
display -window root "$WORK/noise.png" >/dev/null 2>&1 || true
sleep 0.3

for signal in TERM HUP; do
    note "SIG$signal during a save"
    rm -rf "$WORK/home" "$WORK/run" "$WORK/shots"
    mkdir -p "$WORK/shots"
    start_markora
    click_start_done
    wait_for "drawing surface" surface_id
    sleep 0.3
    xdotool mousemove 640 400
    sleep 0.2
    xdotool key ctrl+4 # width step 4: the close must store it
    xdotool key ctrl+s
    wait_for "save dialog" save_dialog
    sleep 0.5
    xdotool windowactivate --sync "$(save_dialog)" 2>/dev/null || true
    xdotool key ctrl+a
    xdotool type --delay 5 "$WORK/shots/shot.png"
    xdotool key Return
    kill -"$signal" "$MARKORA_PID"
    wait_for "program end after SIG$signal" ended
    leftovers=$(find "$WORK/shots" -name '.shot.png.*.tmp')
    [ -z "$leftovers" ] || fail "temporary file left after SIG$signal: $leftovers"
    if [ -e "$WORK/shots/shot.png" ]; then
        [ "$(identify -format '%wx%h' "$WORK/shots/shot.png")" = "${E2E_W}x${E2E_H}" ] ||
            fail "a half-written picture after SIG$signal"
    fi
    [ "$(sed -n 's/^StiftdickeMode=//p' "$INI" 2>/dev/null)" = 4 ] ||
        fail "the settings were not written at SIG$signal: $(cat "$INI" 2>/dev/null)"
done
note "PASS"
