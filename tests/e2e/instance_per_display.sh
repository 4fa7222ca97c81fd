#!/usr/bin/env bash
# One instance per desktop: a start on a second display of the same user comes up
# normally beside the first, and a second start on either display still refuses.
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
    "$MARKORA" >"$WORK/extra.log" 2>&1 &
    EXTRA=$!
    PIDS+=($EXTRA)
    disown
    message_box() {
        local id
        for id in $(xdotool search --onlyvisible --pid $EXTRA --name '^Markora$'); do
            xwininfo -id "$id" | grep -q 'Width: 52$' || { echo "$id"; return 0; }
        done
        return 1
    }
    wait_for "the message of another start on $display" message_box
    sleep 0.5
    BOX=$(message_box)
    read -r bx by < <(window_origin "$BOX")
    xdotool mousemove $((bx + 20)) $((by + 10)) click 1
    sleep 0.3
    xdotool key Return
    for _ in $(seq 100); do kill -0 $EXTRA 2>/dev/null || break; sleep 0.1; done
    kill -0 $EXTRA 2>/dev/null && fail "another start on $display did not end after its message"
    note "another start on $display refused"
done
kill -0 "$FIRST" || fail "the first instance ended"
kill -0 "$SECOND" || fail "the second instance ended"
note "PASS"
