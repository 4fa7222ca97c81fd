#!/usr/bin/env bash
# The Windows program under Wine: the tool window at the top right; a second
# start shows "Die Anwendung läuft bereits!" and ends; Start freezes the screen,
# the frozen picture is the X screen pixel for pixel outside the tool window;
# a stroke and a rectangle land on it as on Linux.
#   E2E_WIN_MESSAGE_BOX the reference box (message_box.cpp), beside the program
source "$(dirname "$0")/wine_lib.sh"
E2E_WIN_MESSAGE_BOX=${E2E_WIN_MESSAGE_BOX:?the reference message box program}

start_x
set_background
start_wine
start_markora
BG=$WORK/bg-shot.png
screenshot "$BG"

note "the tool window at the top right"
read -r cx cy < <(tool_client_origin)
# expect_frame_flush WHEN: the frame Wine draws (the X window) flush with the
# top and the right edge, not only the client area: Qt's own idea of the frame
# has no sides there.
expect_frame_flush() {
    local id x y w h
    id=$(tool_window_id) || fail "no tool window $1"
    read -r x y < <(window_origin "$id")
    read -r w h < <(window_size "$id")
    [ "$y" = 0 ] && [ $((x + w)) = "$E2E_W" ] ||
        fail "tool window at $x,$y, $w x $h $1: its frame not flush at the top right"
}
expect_frame_flush "as it appeared (client area at $cx,$cy)"

note "a second start shows its message and ends"
# message_of PID: the visible window Wine made for that process, titled Markora.
message_of() {
    local id
    for id in $(xdotool search --all --onlyvisible --pid "$1" --name '^Markora$' 2>/dev/null); do
        echo "$id"
        return 0
    done
    return 1
}
# box_picture PID FILE: the message's client area once it has settled.
box_picture() {
    local box
    wait_for "the message box of process $1" message_of "$1"
    # Wine may map the box's X window anew as Qt finishes it: settle, then ask again.
    sleep 1
    wait_for "the message box of process $1" message_of "$1"
    box=$(message_of "$1")
    import -window "$box" "$2" || fail "no picture of the message box"
    # OK through real input, as a user gives it: a click into the box for the
    # focus, then Return. (A key sent to the window alone leaves Wine taking
    # Return as held, which closes the next box at once.)
    read -r bx by < <(window_origin "$box")
    xdotool mousemove $((bx + 20)) $((by + 10)) click 1
    sleep 0.3
    xdotool key Return
}
# The pointer onto the tool window: the pen's outline leaves the picture.
onto_tool_window() {
    local cx cy
    read -r cx cy < <(tool_client_origin)
    xdotool mousemove $((cx + 40)) $((cy + 5))
}
wine_start "$WORK/refused.log"
REFUSED_PID=$WINE_PID
box_picture "$REFUSED_PID" "$WORK/refused.png"
wait_for "the second start to end after OK" process_gone "$REFUSED_PID"
no_surface || fail "the second start froze the screen"
"$MARKORA_WINE" "$E2E_WIN_MESSAGE_BOX" </dev/null >"$WORK/reference.log" 2>&1 &
REFERENCE_PID=$!
PIDS+=($REFERENCE_PID)
box_picture "$REFERENCE_PID" "$WORK/reference.png"
differing=$(compare -metric AE "$WORK/reference.png" "$WORK/refused.png" null: 2>&1) || true
[ "$differing" = 0 ] || fail "the second start's message differs from \"Die Anwendung läuft bereits!\" in $differing pixels"
kill -0 "$MARKORA_PID" || fail "the first instance ended"

note "Start freezes the screen"
click_start_done
wait_for "drawing surface" surface_id
sleep 0.5
read -r sx sy < <(window_origin "$(surface_id)")
[ "$sx $sy" = "0 0" ] || fail "surface at $sx,$sy, expected 0,0"
onto_tool_window
sleep 0.3
F=$WORK/frozen.png
screenshot "$F"
expect_same_left_of_tool_window "$F" "$BG" "the frozen screen against the screen"

note "a stroke with the pen and a rectangle"
xdotool mousemove 200 300 mousedown 1
for x in 250 300 350 400; do xdotool mousemove $x 300; sleep 0.05; done
xdotool mouseup 1
xdotool key alt+r
xdotool mousemove 500 450 mousedown 1
for p in "550 500" "600 550" "700 600"; do
    set -- $p
    xdotool mousemove "$1" "$2"
    sleep 0.05
done
xdotool mouseup 1
onto_tool_window
sleep 0.5
D=$WORK/drawn.png
screenshot "$D"
# Long after the first activation, which places the window again.
expect_frame_flush "with the toolbar open"
# The pen: transparent red, 13 pixels wide; the rectangle's outline in the same.
for row in "300 300 red stroke" "300 306 red 6 below the path" "300 308 bg beyond the pen" \
    "600 450 red the rectangle's top edge" "500 520 red its left edge" "700 520 red its right edge" \
    "600 520 bg inside it" "800 450 bg beyond it"; do
    read -r px py kind what <<<"$row"
    want=$(pixel "$BG" "$px" "$py")
    [ "$kind" = red ] && want=$(and_red "$want")
    expect_pixel "$D" "$px" "$py" "$want" "$what"
done
note PASS
