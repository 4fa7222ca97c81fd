#!/usr/bin/env bash
# Widths, colours and tools chosen by shortcut and by the context menu; covering
# and transparent strokes; shapes, stamps and text; the outline leaves the picture
# when the pointer goes onto the tool window; Undo takes back exactly the last one.
source "$(dirname "$0")/lib.sh"

start_x
set_background
start_markora
BG=$WORK/bg-shot.png
screenshot "$BG"
click_start_done
wait_for "drawing surface" surface_id
sleep 0.4
xdotool mousemove 640 400 click 1 # a click with the pen: a dot, and the focus
sleep 0.2

drag() { # drag X1 Y1 X2 Y2
    xdotool mousemove "$1" "$2" mousedown 1
    local i
    for i in 1 2 3 4; do
        xdotool mousemove $(($1 + ($3 - $1) * i / 4)) $(($2 + ($4 - $2) * i / 4))
        sleep 0.03
    done
    xdotool mouseup 1
    sleep 0.1
}
off_surface() { # onto the tool window: the outline leaves the picture
    local id tx ty
    # A window that closes while xdotool lists the windows (the text box after
    # Undo) makes that one search fail: ask until the tool window answers.
    wait_for "tool window" tool_window_id
    id=$(tool_window_id)
    read -r tx ty < <(window_origin "$id")
    xdotool mousemove $((tx + 40)) $((ty + 5))
    sleep 0.4
}
count_colour() { # FILE W H X Y RRGGBB
    convert "$1" -crop "$2x$3+$4+$5" -depth 8 txt:- | grep -ci "#$6" || true
}
and_colour() { # RRGGBB MASK -> RRGGBB
    printf '%06X' $((0x$1 & 0x$2))
}

note "covering blue, width 2, by shortcut"
xdotool key ctrl+2 shift+alt+4 alt+s
drag 100 150 400 150
note "transparent yellow, crossing strokes"
xdotool key alt+2
drag 100 250 400 250
drag 250 200 250 300
off_surface
S=$WORK/strokes.png
screenshot "$S"
expect_pixel "$S" 250 150 0000FF "covering blue paints the colour"
expect_pixel "$S" 250 153 0000FF "7-pixel pen reaches 3 below"
expect_pixel "$S" 250 155 "$(pixel "$BG" 250 155)" "and no further"
expect_pixel "$S" 200 250 "$(and_colour "$(pixel "$BG" 200 250)" FFFF00)" "yellow is picture AND yellow"
expect_pixel "$S" 250 250 "$(and_colour "$(pixel "$BG" 250 250)" FFFF00)" "no darkening where strokes cross"

note "the outline follows the pointer and leaves with it"
xdotool mousemove 800 600
sleep 0.3
H=$WORK/hover.png
screenshot "$H"
[ "$(pixel "$H" 803 600)" != "$(pixel "$BG" 803 600)" ] || fail "no pen circle at the pointer"
off_surface
screenshot "$H"
expect_pixel "$H" 803 600 "$(pixel "$BG" 803 600)" "outline gone"

note "ellipse chosen from the context menu"
xdotool mousemove 900 300 click 3
sleep 0.5
# StartFertig1, Strichdicke, Farbe, then the tools: Stift .. Ellipse is the tenth item
for _ in $(seq 10); do xdotool key Down; done
xdotool key Return
sleep 0.3
drag 500 450 700 550
off_surface
E=$WORK/ellipse.png
screenshot "$E"
expect_pixel "$E" 500 500 "$(and_colour "$(pixel "$BG" 500 500)" FFFF00)" "ellipse's left end"
expect_pixel "$E" 503 453 "$(pixel "$BG" 503 453)" "an ellipse, not a rectangle"

note "arrow snapped horizontal with Shift, covering red, width 1"
xdotool mousemove 640 400 key ctrl+1 shift+alt+1 alt+p
xdotool mousemove 100 650 mousedown 1 mousemove 200 660 keydown shift mousemove 300 690
sleep 0.2
xdotool mouseup 1 keyup shift
sleep 0.2
note "check mark and cross"
xdotool key ctrl+3 alt+h
xdotool mousemove 1000 150 click 1
xdotool key alt+k
xdotool mousemove 1100 150 click 1
note "square with Shift"
xdotool key alt+r
xdotool mousemove 800 650 mousedown 1 mousemove 850 700 keydown shift mousemove 900 780
sleep 0.2
xdotool mouseup 1 keyup shift
note "text in covering blue"
xdotool key shift+alt+4 alt+t
xdotool mousemove 400 760 click 1
sleep 0.3
xdotool type --delay 20 "Hello"
xdotool key Return
sleep 0.2
off_surface
A=$WORK/all.png
screenshot "$A"
expect_pixel "$A" 200 650 FF0000 "arrow shaft on the snapped line"
expect_pixel "$A" 200 660 "$(pixel "$BG" 200 660)" "nothing along the unsnapped drag"
expect_pixel "$A" 291 653 FF0000 "lower barb end"
expect_pixel "$A" 291 647 FF0000 "upper barb end"
[ "$(count_colour "$A" 80 80 960 110 00C400)" -gt 20 ] || fail "no green check mark"
[ "$(count_colour "$A" 80 80 1060 110 DC0000)" -gt 20 ] || fail "no red cross"
expect_pixel "$A" 800 650 FF0000 "square's corner"
expect_pixel "$A" 900 750 FF0000 "square's opposite corner (the drag's smaller extent)"
expect_pixel "$A" 900 779 "$(pixel "$BG" 900 779)" "not a rectangle to the pointer"
TEXT_BLUE=$(count_colour "$A" 120 60 398 700 0000FF)
[ "$TEXT_BLUE" -gt 10 ] || fail "no blue text ($TEXT_BLUE)"

note "Undo takes back exactly the last drawing: the text"
xdotool mousemove 640 400 key ctrl+BackSpace
off_surface
U=$WORK/undone.png
screenshot "$U"
[ "$(count_colour "$U" 120 60 398 700 0000FF)" -eq 0 ] || fail "text still there after Undo"
expect_pixel "$U" 800 650 FF0000 "the square stays"
note "PASS"
