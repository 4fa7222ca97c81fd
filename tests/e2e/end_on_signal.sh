#!/usr/bin/env bash
# The signals that ask the program to end (SIGTERM at a logout or from `kill`,
# SIGHUP, and SIGINT and SIGQUIT, Ctrl+C and Ctrl+\ in the terminal that
# started it) end it as closing the tool window does: sent while a picture is
# being saved, the save finishes (or fails) cleanly first, no hidden temporary
# file is left beside it, and this run's settings are written. A large screen
# of noise makes the PNG slow enough for the signal to come while it is written.
# And a standard error whose reader has gone (a closed pipe) never ends the
# program: each road that writes a line there ends as it would otherwise.
source "$(dirname "$0")/lib.sh"

INI=$WORK/home/.config/Velmonta/Markora.ini
ended() { ! kill -0 "$MARKORA_PID" 2>/dev/null; }
save_dialog() { xdotool search --all --onlyvisible --pid "$MARKORA_PID" --name '^Bildschirminhalt speichern$|^Save screen$' | grep -m1 .; }

# A program started in the background of a script has SIGINT and SIGQUIT
# ignored, and one under nohup SIGHUP; in a terminal's foreground none is. The
# program runs as there, whatever started this test.
PROGRAM=$MARKORA
printf '#!/bin/sh\nexec env --default-signal=TERM,HUP,INT,QUIT "%s" "$@"\n' "$PROGRAM" >"$WORK/in-terminal"
chmod +x "$WORK/in-terminal"
MARKORA=$WORK/in-terminal

start_x
convert -size ${E2E_W}x${E2E_H} xc: +noise Random "$WORK/noise.png"
display -window root "$WORK/noise.png" >/dev/null 2>&1 || true
sleep 0.3

for signal in TERM HUP INT QUIT; do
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

# with_lost_stderr COMMAND...: runs COMMAND in the background with its standard
# error a pipe whose reader has ended; CHILD is its process.
with_lost_stderr() {
    exec 4> >(exit 0)
    wait $! 2>/dev/null || true
    "$@" 2>&4 &
    CHILD=$!
    PIDS+=($CHILD)
    exec 4>&-
}
# ends_with STATUS WHAT: CHILD ends within 10 s with STATUS (141 is SIGPIPE).
ends_with() {
    local status=0
    for _ in $(seq 100); do kill -0 "$CHILD" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$CHILD" 2>/dev/null && fail "$2: still running"
    wait "$CHILD" || status=$?
    [ "$status" = "$1" ] || fail "$2: ended with status $status, expected $1"
}
child_tool_window() { window_of_width "$CHILD" 52; }
fresh_home() {
    rm -rf "$WORK/home" "$WORK/run"
    export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" XDG_CONFIG_HOME="$WORK/home/.config"
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
    chmod "$1" "$XDG_RUNTIME_DIR"
}

note "lost stderr: an unknown option"
fresh_home 700
with_lost_stderr "$PROGRAM" --no-such-option
ends_with 2 "an unknown option"

# The entry that sends --toggle without loading the program writes its own
# line where the program's library is missing.
note "lost stderr: --toggle with none running, from the entry alone"
mkdir -p "$WORK/entry-alone"
cp "$PROGRAM" "$WORK/entry-alone/markora"
with_lost_stderr "$WORK/entry-alone/markora" --toggle
ends_with 1 "--toggle from the entry alone"

# A desktop that names a Qt style not installed here (QT_STYLE_OVERRIDE, as
# some themes set it): each start says so on stderr and runs on, also the
# one --toggle makes frozen where none runs.
child_surface() { window_of_width "$CHILD" "$E2E_W"; }
for road in plain toggle; do
    note "lost stderr: a start that prints a note ($road)"
    fresh_home 700
    if [ $road = plain ]; then
        QT_STYLE_OVERRIDE=no-such-style with_lost_stderr "$PROGRAM"
        wait_for "tool window after the note" child_tool_window
    else
        QT_STYLE_OVERRIDE=no-such-style with_lost_stderr "$PROGRAM" --toggle
        wait_for "frozen screen after the note" child_surface
    fi
    sleep 0.5 # the first activation, which reads the settings
    kill -0 "$CHILD" 2>/dev/null || fail "the start ended at its note ($road)"
    kill -TERM "$CHILD"
    ends_with 0 "a start that printed a note ($road)"
    [ -f "$INI" ] || fail "no settings written after a start that printed a note ($road)"
done

note "PASS"
