#!/usr/bin/env bash
# The tool window while the screen is frozen and the surface is the active
# window: hovering a toolbar button shows its English hint, and the surface
# keeps the focus; entering the tool window over the double-arrow, ellipse,
# check-mark or cross button (or a gap) leaves the pen outline on the surface,
# anywhere else takes it off; a right click on the tool window, collapsed or
# expanded, opens the context menu, which takes the outline off first, and its
# items work.
source "$(dirname "$0")/a11y_bus.sh"
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/print_lib.sh" # the accessibility helpers

start_x
set_background
use_accessibility
start_markora
BG=$WORK/bg-shot.png
screenshot "$BG"

# Toolbar buttons by row and column (0-based) in the tool window's client area:
# 25 x 24 buttons from (1, 24), a 6-pixel gap after rows 1, 5 and 10.
button_point() {
    local row=$1 col=$2 gaps=0
    [ "$row" -ge 2 ] && gaps=$((gaps + 1))
    [ "$row" -ge 6 ] && gaps=$((gaps + 1))
    [ "$row" -ge 11 ] && gaps=$((gaps + 1))
    echo $((1 + col * 25 + 12)) $((24 + row * 24 + gaps * 6 + 12))
}
# Moves the pointer straight onto a point of the tool window's client area.
onto_tool_window() {
    local id x y
    id=$(tool_window_id) || fail "no tool window"
    read -r x y < <(window_origin "$id")
    xdotool mousemove $((x + $1)) $((y + $2))
}
program_window_ids() { xdotool search --all --onlyvisible --pid "$MARKORA_PID" 2>/dev/null | sort; }
# The context menu: a window of the program far taller than a hint, wider than
# the tool window, and not the surface.
menu_shown() {
    local id w h
    for id in $(xdotool search --all --onlyvisible --pid "$MARKORA_PID" 2>/dev/null); do
        read -r w h < <(xwininfo -id "$id" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')
        [ "$w" -ge 100 ] && [ "$w" -lt "$E2E_W" ] && [ "$h" -ge 150 ] && return 0
    done
    return 1
}

note "a right click on the collapsed tool window opens the menu; its first item starts"
onto_tool_window 26 11
sleep 0.2
xdotool click 3
wait_for "the context menu" menu_shown
xdotool key Down Return
wait_for "drawing surface" surface_id
sleep 0.4

# The pen (width 13) outline: a circle of radius 6 around the pointer.
PX=640
PY=400
xdotool mousemove 300 600 click 1 # the surface becomes the active window
sleep 0.3
SURFACE=$(surface_id)
[ "$(xdotool getactivewindow)" = "$SURFACE" ] || fail "the surface is not the active window after a click on it"

outline_at_p() {
    local shot=$WORK/outline.png
    screenshot "$shot"
    [ "$(pixel "$shot" $((PX + 6)) $PY)" != "$(pixel "$BG" $((PX + 6)) $PY)" ]
}
no_outline_at_p() { ! outline_at_p; }

note "hovering a colour button while drawing shows its English hint"
xdotool mousemove $PX $PY
sleep 0.3
texts_before=$(accessible_texts | grep -cxF "Transparent red" || true)
read -r bx by < <(button_point 2 0)
# HINT: a window of the program that was not among the ids in $1 and has a
# hint's size.
new_hint_window() {
    local id w h
    for id in $(comm -13 <(echo "$1") <(program_window_ids)); do
        read -r w h < <(xwininfo -id "$id" 2>/dev/null | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')
        if [ -n "$h" ] && [ "$h" -lt 60 ] && [ "$w" -lt $((E2E_W / 2)) ]; then
            HINT=$id
            return 0
        fi
    done
    return 1
}
window_viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
hint_text_shown() {
    local n
    n=$(accessible_texts | grep -cxF "Transparent red" || true)
    [ "$n" -gt "$texts_before" ]
}
# The hint comes about a second after the pointer rests on the button, later on a
# loaded machine, and goes after about ten: wait for its window with a generous
# limit, then read its text over the accessibility bus while it is up. Should the
# bus be too slow for those ten seconds, the pointer comes to rest there again.
hint_read=""
for attempt in 1 2 3; do
    ids_before=$(program_window_ids)
    onto_tool_window "$bx" "$by"
    HINT=""
    for _ in $(seq 300); do new_hint_window "$ids_before" && break; sleep 0.1; done
    [ -n "$HINT" ] || fail "timed out waiting for the hint window over the surface's drawing"
    while window_viewable "$HINT"; do
        if hint_text_shown; then
            hint_read=1
            break
        fi
        sleep 0.2
    done
    [ -n "$hint_read" ] && break
    note "the hint went before its text was read (attempt $attempt)"
    xdotool mousemove $PX $PY
    sleep 0.5
done
[ -n "$hint_read" ] || fail "timed out waiting for the hint 'Transparent red' over the surface's drawing"
[ "$(xdotool getactivewindow)" = "$SURFACE" ] || fail "the hint took the focus from the surface"

note "entering the tool window over the four buttons and a gap keeps the outline"
for place in "double arrow:$(button_point 8 1)" "ellipse:$(button_point 9 0)" \
    "check mark:$(button_point 10 0)" "cross:$(button_point 10 1)" "gap after the colours:13 177"; do
    name=${place%%:*}
    read -r x y <<<"${place#*:}"
    xdotool mousemove $PX $PY
    wait_for "the outline at the pointer" outline_at_p
    onto_tool_window "$x" "$y"
    sleep 0.5
    outline_at_p || fail "entering over the $name took the outline off"
    note "$name: outline kept"
done
note "entering over the line button takes it off"
xdotool mousemove $PX $PY
wait_for "the outline at the pointer" outline_at_p
read -r x y < <(button_point 7 0)
onto_tool_window "$x" "$y"
wait_for "the outline to go over the line button" no_outline_at_p

note "a right click on the expanded tool window opens the menu without the outline"
xdotool mousemove $PX $PY
wait_for "the outline at the pointer" outline_at_p
read -r x y < <(button_point 9 0) # the ellipse button: the move alone keeps the outline
onto_tool_window "$x" "$y"
sleep 0.5
outline_at_p || fail "entering over the ellipse took the outline off"
xdotool click 3
wait_for "the context menu" menu_shown
wait_for "the outline to go when the menu opens" no_outline_at_p
xdotool key Down Return # its first item, Done
wait_for "the surface to close" no_surface
kill -0 "$MARKORA_PID" || fail "the program ended"
note "PASS"
