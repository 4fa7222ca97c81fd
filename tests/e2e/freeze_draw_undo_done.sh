#!/usr/bin/env bash
# Start the program, freeze a known screen, draw a transparent red stroke with the
# pen, undo it, draw again, return to the live screen; a second instance refuses
# to start and a killed first instance does not block the next start.
source "$(dirname "$0")/lib.sh"

start_x
set_background
start_markora
note "tool window shown"
BG=$(mktemp --suffix=.png -p "$WORK")
screenshot "$BG"

# The program readies the surface's window once the start-up is over; the
# first freeze after that must show the screen through it unmarked.
sleep 1.5
click_start_done
wait_for "drawing surface" surface_id
sleep 0.3
SURFACE=$(surface_id)
read -r sx sy < <(window_origin "$SURFACE")
[ "$sx $sy" = "0 0" ] || fail "surface at $sx,$sy, expected 0,0"
xwininfo -id "$SURFACE" | grep -q "Height: $E2E_H\$" || fail "surface does not cover the screen"

# The frozen picture equals the screen as it was, pixel for pixel, away from the tool window.
F=$WORK/frozen.png
screenshot "$F"
for p in "10 10" "640 400" "1000 700" "5 795"; do
    set -- $p
    expect_pixel "$F" "$1" "$2" "$(pixel "$BG" "$1" "$2")" "frozen screen"
done
expect_same_left_of_tool_window "$F" "$BG" "the frozen screen against the screen"

draw_stroke() {
    xdotool mousemove 200 300 mousedown 1
    for x in 250 300 350 400; do xdotool mousemove $x 300; sleep 0.05; done
    xdotool mouseup 1
    # onto the tool window: the outline leaves the picture
    local id tx ty
    id=$(tool_window_id)
    read -r tx ty < <(window_origin "$id")
    xdotool mousemove $((tx + 40)) $((ty + 5))
    sleep 0.4
}

draw_stroke
D=$WORK/drawn.png
screenshot "$D"
expect_pixel "$D" 300 300 "$(and_red "$(pixel "$BG" 300 300)")" "stroke is background AND red"
expect_pixel "$D" 300 306 "$(and_red "$(pixel "$BG" 300 306)")" "13-pixel pen reaches 6 below the path"
expect_pixel "$D" 300 308 "$(pixel "$BG" 300 308)" "nothing beyond the pen's width"
expect_pixel "$D" 600 300 "$(pixel "$BG" 600 300)" "nothing beyond the stroke's end"

xdotool key ctrl+BackSpace
sleep 0.4
U=$WORK/undone.png
screenshot "$U"
expect_pixel "$U" 300 300 "$(pixel "$BG" 300 300)" "undo removed the stroke"

draw_stroke
xdotool key ctrl+Delete
sleep 0.4
C=$WORK/cleared.png
screenshot "$C"
expect_pixel "$C" 300 300 "$(pixel "$BG" 300 300)" "clear restored the frozen screen"

click_start_done
wait_for "surface to close" no_surface
sleep 0.3
L=$WORK/live.png
screenshot "$L"
expect_pixel "$L" 300 300 "$(pixel "$BG" 300 300)" "live screen back"
id=$(tool_window_id)
xwininfo -id "$id" | grep -q "Height: 23\$" || fail "tool window did not collapse to 23 pixels"

note "second instance"
start_refused
wait_for "the second instance's message" refused_message
confirm_refused "second instance"
kill -0 "$MARKORA_PID" || fail "first instance ended"

note "a killed instance does not block the next start"
kill -9 "$MARKORA_PID"
sleep 0.2
start_markora
note "PASS"
