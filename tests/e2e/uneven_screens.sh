#!/usr/bin/env bash
# Two monitors of different sizes, the smaller one left of the primary, with
# "freeze the screen under the pointer" on. Once the capture has prepared its
# memory for the primary screen, Start with the pointer on the smaller one
# freezes that one alone: the copied picture has its size and its pixels, no
# piece of the primary beside it. Start on the primary afterwards gives the
# primary's picture again.
source "$(dirname "$0")/lib.sh"

clipboard_png() { xclip -selection clipboard -t image/png -o >"$1" 2>/dev/null && [ -s "$1" ]; }
E2E_W=2304 E2E_H=1024
export E2E_W E2E_H
start_x
# The first monitor set is the primary one.
xrandr --setmonitor PRIMARY 1280/338x1024/270+1024+0 screen >/dev/null
xrandr --setmonitor SMALL 1024/270x768/200+0+0 none >/dev/null
set_background
BG=$WORK/bg.shot.png
screenshot "$BG"
mkdir -p "$WORK/home/.config/Velmonta"
printf '[General]\nScreenUnderPointer=1\n' >"$WORK/home/.config/Velmonta/Markora.ini"
start_markora
sleep 1.5 # the capture prepares a quarter of a second after the start

# freeze_and_copy X Y SHOT: Start with the pointer at X,Y, copy the picture, Done.
freeze_and_copy() {
    xdotool windowactivate --sync "$(tool_window_id)" 2>/dev/null || true
    sleep 0.2
    xdotool mousemove "$1" "$2"
    sleep 0.2
    xdotool key F9
    sleep 1
    xclip -selection clipboard -i /dev/null
    xdotool key ctrl+c
    wait_for "picture on the clipboard" clipboard_png "$3"
    xdotool windowactivate --sync "$(tool_window_id)" 2>/dev/null || true
    sleep 0.2
    xdotool key F9
    sleep 1
}
# expect_copy SHOT SIZE LEFT: the picture has SIZE and the screen's pixels from
# the root's column LEFT on.
expect_copy() {
    local size x y
    size=$(identify -format '%wx%h' "$1")
    [ "$size" = "$2" ] || fail "the copied picture is $size, expected $2"
    for x in 5 500 1000; do
        for y in 5 400 760; do
            [ "$(pixel "$1" "$x" "$y")" = "$(pixel "$BG" $((x + $3)) "$y")" ] ||
                fail "pixel ($x,$y) of the $2 picture is not the screen's"
        done
    done
}

note "the smaller screen under the pointer"
freeze_and_copy 300 300 "$WORK/small.png"
expect_copy "$WORK/small.png" 1024x768 0
note "then the primary screen"
freeze_and_copy 1600 300 "$WORK/primary.png"
expect_copy "$WORK/primary.png" 1280x1024 1024
note "PASS"
