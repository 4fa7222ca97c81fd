#!/usr/bin/env bash
# Two monitors side by side on one X screen. With the option off, Start freezes
# the primary (left) screen wherever the pointer is. The option is set through
# the settings dialog and read back from the settings file in a second run:
# there Start freezes the screen under the pointer (the right one), the surface
# covers it exactly with its pixels, the tool window waits at its top right, a
# stroke lands where it is drawn, Copy gives that screen's picture, and Done
# puts the tool window back. A frozen screen that goes away ends the freeze and
# the picture stays for Copy. With QT_SCALE_FACTOR set, every size on the X
# screen is in device pixels, so the figures below are scaled where they are
# logical (the tool window, the dialogs' clicks).
source "$(dirname "$0")/lib.sh"

S=${QT_SCALE_FACTOR:-1}
TOOL_W=$((52 * S))
INI=$WORK/home/.config/Velmonta/Markora.ini

ended() { ! kill -0 "$MARKORA_PID" 2>/dev/null; }
tool_id() { window_of_width "$MARKORA_PID" "$TOOL_W"; }
# the surface covers one 1280-pixel monitor
screen_surface_id() { window_of_width "$MARKORA_PID" 1280; }
no_screen_surface() { ! screen_surface_id; }
window_named() {
    local id
    for id in $(xdotool search --all --onlyvisible --pid "$MARKORA_PID" --name "^$1\$" 2>/dev/null); do
        echo "$id"
        return 0
    done
    return 1
}
click_in() { # WINDOW-NAME X Y in logical pixels of its client area
    local id x y
    id=$(window_named "$1") || fail "no window '$1'"
    read -r x y < <(window_origin "$id")
    xdotool mousemove $((x + $2 * S)) $((y + $3 * S))
    sleep 0.1
    xdotool click 1
    sleep 0.3
}
origin_of() { window_origin "$1"; }
# Start or Done by F9 with the pointer left at X Y: a click on the tool window
# would put it on the tool window's screen.
f9_with_pointer_at() {
    xdotool windowactivate --sync "$(tool_id)" 2>/dev/null || true
    sleep 0.2
    xdotool mousemove "$1" "$2"
    sleep 0.2
    xdotool key F9
}
collapsed() { xwininfo -id "$(tool_id)" | grep -q "Height: $((23 * S))\$"; }
at_place() { [ "$(origin_of "$(tool_id)")" = "$1" ]; }
clipboard_png() { xclip -selection clipboard -t image/png -o >"$1" 2>/dev/null && [ -s "$1" ]; }

E2E_W=2560 E2E_H=1024
export E2E_W E2E_H
start_x
xrandr --setmonitor LEFT 1280/338x1024/270+0+0 screen >/dev/null
xrandr --setmonitor RIGHT 1280/338x1024/270+1280+0 none >/dev/null
# Red falls from left to right and green from top to bottom, so every pixel
# tells its place and the right screen differs from the left everywhere.
convert \( -size 1024x2560 gradient:'#000000'-'#ff0000' -rotate 90 \) \
    \( -size 2560x1024 gradient:'#00ff00'-'#001000' \) -compose plus -composite "$WORK/bg.png"
display -window root "$WORK/bg.png" >/dev/null 2>&1 || true
sleep 0.5
BG=$WORK/bg.shot.png
screenshot "$BG"
[ "$(pixel "$BG" 100 10)" != "$(pixel "$BG" 1380 10)" ] || fail "background alike on both screens"

note "option off: the primary screen, whatever screen holds the pointer"
start_markora_scaled() {
    start_markora tool_id
    sleep 0.5 # the first activation places it
}
start_markora_scaled
f9_with_pointer_at 1900 500
wait_for "drawing surface" screen_surface_id
sleep 0.3
[ "$(origin_of "$(screen_surface_id)")" = "0 0" ] || fail "surface at $(origin_of "$(screen_surface_id)"), expected the left screen"
f9_with_pointer_at 1900 500
wait_for "surface to close" no_screen_surface

note "the option through the settings dialog"
xdotool key F1
wait_for "info box" window_named Info
sleep 0.3
click_in Info 356 458 # Settings...
wait_for "settings dialog" window_named Settings
sleep 0.3
click_in Settings 48 176  # freeze the screen under the pointer
click_in Settings 288 241 # OK
window_named Settings >/dev/null && fail "settings dialog still open after OK"
# Esc is the info box's Close; scaled by 2 the box is taller than the screen
xdotool key Escape
wait_for "info box to close" eval '! window_named Info'
xdotool windowactivate --sync "$(tool_id)" 2>/dev/null || true
xdotool key alt+F4
wait_for "program end" ended
grep -q '^ScreenUnderPointer=1$' "$INI" || fail "option not stored: $(grep ScreenUnderPointer "$INI")"

note "second run: the option read back from the file; the right screen frozen"
start_markora_scaled
HOME_PLACE=$(origin_of "$(tool_id)")
read -r hx _ < <(echo "$HOME_PLACE")
[ "$hx" -lt 1280 ] || fail "tool window starts at $HOME_PLACE, expected on the left screen"
f9_with_pointer_at 1900 500
wait_for "drawing surface" screen_surface_id
sleep 0.5
SURFACE=$(screen_surface_id)
[ "$(origin_of "$SURFACE")" = "1280 0" ] || fail "surface at $(origin_of "$SURFACE"), expected 1280 0"
xwininfo -id "$SURFACE" | grep -q "Height: 1024\$" || fail "surface is not 1024 high"
read -r tx ty < <(origin_of "$(tool_id)")
# flush with the right screen's right edge, frame included, and at its top
[ "$tx" -ge 1280 ] && [ $((tx + TOOL_W)) -le 2560 ] && [ $((tx + TOOL_W)) -ge 2550 ] && [ "$ty" -le 40 ] ||
    fail "tool window at $tx,$ty, expected at the right screen's top right"

F=$WORK/frozen.png
screenshot "$F"
for p in "1290 10" "1900 500" "2000 900" "2550 1015"; do
    set -- $p
    expect_pixel "$F" "$1" "$2" "$(pixel "$BG" "$1" "$2")" "right screen frozen in place"
done
expect_pixel "$F" 400 500 "$(pixel "$BG" 400 500)" "left screen live"

xdotool mousemove 1500 300 mousedown 1
for x in 1550 1600 1650 1700; do xdotool mousemove $x 300; sleep 0.05; done
xdotool mouseup 1
xdotool mousemove $((tx + 10)) $((ty + 5 * S))
sleep 0.4
D=$WORK/drawn.png
screenshot "$D"
expect_pixel "$D" 1600 300 "$(and_red "$(pixel "$BG" 1600 300)")" "stroke where it was drawn"
expect_pixel "$D" 1600 306 "$(and_red "$(pixel "$BG" 1600 306)")" "13-pixel pen reaches 6 below"
expect_pixel "$D" 1600 308 "$(pixel "$BG" 1600 308)" "nothing beyond the pen"
expect_pixel "$D" 320 300 "$(pixel "$BG" 320 300)" "nothing on the left screen"

xdotool key ctrl+c
C=$WORK/clip.png
wait_for "picture on the clipboard" clipboard_png "$C"
[ "$(identify -format '%wx%h' "$C")" = "1280x1024" ] || fail "clipboard picture is $(identify -format '%wx%h' "$C")"
expect_pixel "$C" 320 300 "$(and_red "$(pixel "$BG" 1600 300)")" "stroke in the copied picture"
expect_pixel "$C" 10 10 "$(pixel "$BG" 1290 10)" "copied picture is the right screen"
expect_pixel "$C" 1270 1015 "$(pixel "$BG" 2550 1015)" "copied picture reaches the corner"

f9_with_pointer_at 1900 500 # Done
wait_for "surface to close" no_screen_surface
wait_for "tool window back at $HOME_PLACE" at_place "$HOME_PLACE"

note "the frozen screen goes away"
f9_with_pointer_at 1900 500
wait_for "drawing surface" screen_surface_id
sleep 0.3
xrandr --delmonitor RIGHT >/dev/null
wait_for "the freeze to end" no_screen_surface
wait_for "tool window collapsed" collapsed
wait_for "tool window back at $HOME_PLACE" at_place "$HOME_PLACE"
kill -0 "$MARKORA_PID" || fail "program ended"
rm -f "$C"
xdotool windowactivate --sync "$(tool_id)" 2>/dev/null || true
sleep 0.2
xdotool key ctrl+c
wait_for "picture on the clipboard" clipboard_png "$C"
[ "$(identify -format '%wx%h' "$C")" = "1280x1024" ] || fail "kept picture is $(identify -format '%wx%h' "$C")"
expect_pixel "$C" 10 10 "$(pixel "$BG" 1290 10)" "kept picture is the right screen"
note "PASS"
