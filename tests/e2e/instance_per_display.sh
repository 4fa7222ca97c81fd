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
    start_refused
    wait_for "the message of another start on $display" refused_message
    confirm_refused "another start on $display"
    note "another start on $display refused"
done
kill -0 "$FIRST" || fail "the first instance ended"
kill -0 "$SECOND" || fail "the second instance ended"
note "PASS"
