#!/usr/bin/env bash
# One instance per desktop: a start on a second display of the same user comes up
# normally beside the first, and a second start on either display still refuses,
# also when it names the display in another way (":N.0", "unix:N"), and
# `--toggle` reaches the running instance from any of them. A folder where the
# lock file belongs is no running instance: that start says what is wrong and
# fails.
source "$(dirname "$0")/lib.sh"

start_x
DISPLAY_A=$DISPLAY
start_markora
FIRST=$MARKORA_PID
note "first instance on $DISPLAY_A"

start_x
DISPLAY_B=$DISPLAY
[ "$DISPLAY_A" != "$DISPLAY_B" ] || fail "both servers on $DISPLAY_A"
# Same user, home and runtime folder, other display: a refused start would show
# its message instead of the tool window this waits for.
start_markora
SECOND=$MARKORA_PID
note "second instance on $DISPLAY_B"
kill -0 "$FIRST" || fail "the first instance ended"

# another start on each display shows the message and ends; the running ones stay
for display in "$DISPLAY_A" "$DISPLAY_B"; do
    export DISPLAY=$display
    start_refused
    wait_for "the message of another start on $display" refused_message
    confirm_refused "another start on $display"
    note "another start on $display refused"
done
kill -0 "$FIRST" || fail "the first instance ended"
kill -0 "$SECOND" || fail "the second instance ended"

N=${DISPLAY_A#:}
for spelling in ":$N.0" "unix:$N" "unix:$N.0"; do
    export DISPLAY=$spelling
    start_refused
    wait_for "the message of a start on $spelling" refused_message
    confirm_refused "a start on $spelling"
    note "a start on $spelling refused"
done

# toggle_from SPELLING: `markora --toggle` as a key binding on that display runs it.
toggle_from() {
    local rc=0
    DISPLAY=$1 timeout 20 "$MARKORA" --toggle >"$WORK/toggle.out" 2>&1 || rc=$?
    [ "$rc" = 0 ] || fail "--toggle on $1 exited $rc: $(cat "$WORK/toggle.out")"
}
export DISPLAY=$DISPLAY_A
MARKORA_PID=$FIRST
toggle_from "unix:$N"
wait_for "the first instance's surface after --toggle on unix:$N" surface_id
toggle_from ":$N.0"
wait_for "the first instance's surface to close after --toggle on :$N.0" no_surface
note "--toggle on unix:$N and :$N.0 reached the instance on $DISPLAY_A"

note "a folder at the lock's place"
export DISPLAY=$DISPLAY_B XDG_RUNTIME_DIR=$WORK/run-blocked
mkdir -m 700 "$XDG_RUNTIME_DIR"
LOCK=$XDG_RUNTIME_DIR/NoMultiMutex-_${DISPLAY_B#:}.lock
mkdir "$LOCK"
"$MARKORA" >"$WORK/blocked.log" 2>&1 &
BLOCKED=$!
PIDS+=($BLOCKED)
blocked_box() { xdotool search --all --onlyvisible --pid "$BLOCKED" --name '^Fehler$' | grep -m1 .; }
wait_for "the error box of the blocked start" blocked_box
box=$(blocked_box)
read -r bx by < <(window_origin "$box")
xdotool mousemove $((bx + 20)) $((by + 10)) click 1
sleep 0.3
xdotool key Return
rc=0
wait "$BLOCKED" || rc=$?
[ "$rc" != 0 ] || fail "the blocked start exited 0"
grep -qF "$LOCK" "$WORK/blocked.log" || fail "the message does not name $LOCK: $(cat "$WORK/blocked.log")"
grep -q "Is a directory" "$WORK/blocked.log" || fail "the message does not say why: $(cat "$WORK/blocked.log")"
[ -d "$LOCK" ] || fail "the folder at the lock's place was removed"
kill -0 "$SECOND" || fail "the second instance ended"
note "PASS"
