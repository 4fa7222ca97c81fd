#!/usr/bin/env bash
# `markora.exe --toggle` from a second process under Wine: it freezes the
# running instance and a second one brings the live screen back, each command
# ending at once with 0; with none running it starts one frozen.
source "$(dirname "$0")/wine_lib.sh"

start_x
set_background
start_wine
start_markora
toggle() {
    local rc=0
    timeout 30 "$MARKORA_WINE" "$MARKORA" --toggle </dev/null >"$WORK/toggle.out" 2>&1 || rc=$?
    [ "$rc" = 0 ] || fail "markora --toggle exited $rc: $(cat "$WORK/toggle.out")"
}

note "--toggle freezes the running instance"
toggle
wait_for "drawing surface" surface_id
note "a second --toggle brings the live screen back"
toggle
wait_for "the surface to close" no_surface
process_gone "$MARKORA_PID" && fail "the instance ended"

note "--toggle with none running starts one, frozen"
kill "$MARKORA_PID"
wait_for "the instance to end" process_gone "$MARKORA_PID"
wine_start "$WORK/started.log" --toggle
MARKORA_PID=$WINE_PID
wait_for "tool window" tool_window_id
wait_for "drawing surface" surface_id
note PASS
