#!/usr/bin/env bash
# `markora --toggle`, as a desktop's own key binding runs it: it freezes the
# running instance and a second one brings the live screen back, each new
# process ending at once with 0; with no instance it starts one frozen; a plain
# second start still refuses with its message.
source "$(dirname "$0")/lib.sh"

start_x
set_background
start_markora
BG=$WORK/bg-shot.png
screenshot "$BG"

# toggle: runs the command as a key binding would, in this session's environment
toggle() {
    local rc=0
    timeout 20 "$MARKORA" --toggle >"$WORK/toggle.out" 2>&1 || rc=$?
    [ "$rc" = 0 ] || fail "markora --toggle exited $rc: $(cat "$WORK/toggle.out")"
    [ ! -s "$WORK/toggle.out" ] || fail "markora --toggle printed: $(cat "$WORK/toggle.out")"
}

note "--toggle freezes the running instance"
toggle
wait_for "drawing surface" surface_id
sleep 0.3
# Draw, so that the frozen picture is told apart from the live screen.
xdotool mousemove 200 300 mousedown 1
for x in 250 300 350 400; do xdotool mousemove $x 300; sleep 0.05; done
xdotool mouseup 1
xdotool mousemove 640 600
sleep 0.4
F=$WORK/frozen.png
screenshot "$F"
expect_pixel "$F" 300 300 "$(and_red "$(pixel "$BG" 300 300)")" "a stroke on the frozen screen"
expect_pixel "$F" 1000 700 "$(pixel "$BG" 1000 700)" "the frozen screen is the screen"
id=$(tool_window_id)
xwininfo -id "$id" | grep -q "Height: 23\$" && fail "the tool window did not open its toolbar"

note "a second --toggle brings the live screen back"
toggle
wait_for "surface to close" no_surface
sleep 0.3
L=$WORK/live.png
screenshot "$L"
expect_pixel "$L" 300 300 "$(pixel "$BG" 300 300)" "the live screen, without the stroke"
id=$(tool_window_id)
xwininfo -id "$id" | grep -q "Height: 23\$" || fail "the tool window did not collapse"

note "a plain second start still shows its message"
start_refused
wait_for "the second instance's message" refused_message
no_surface || fail "the plain second start froze the screen"
kill "$REFUSED_PID"

note "--toggle with no instance starts one, frozen"
# SIGTERM ends it as a close does: it writes its settings.
kill "$MARKORA_PID"
for _ in $(seq 100); do kill -0 "$MARKORA_PID" 2>/dev/null || break; sleep 0.1; done
INI=$HOME/.config/Velmonta/Markora.ini
BEFORE=$(md5sum <"$INI")
"$MARKORA" --toggle >"$WORK/started.log" 2>&1 &
MARKORA_PID=$!
PIDS+=($MARKORA_PID)
disown
wait_for "tool window" tool_window_id
wait_for "drawing surface" surface_id
sleep 0.3
S=$WORK/started.png
screenshot "$S"
expect_pixel "$S" 300 300 "$(pixel "$BG" 300 300)" "frozen fresh, nothing drawn"
# A start that freezes at once reads the screen before its capture has
# prepared: all of it, band after band.
expect_same_left_of_tool_window "$S" "$BG" "the first frozen screen against the screen"
# The screen changes under the surface; after Done the capture makes its memory
# ready from the new screen, behind the picture frozen first, which must stay
# what Clear brings back and Copy hands out.
convert -size ${E2E_W}x${E2E_H} xc:'#30a050' "$WORK/bg2.png"
display -window root "$WORK/bg2.png" >/dev/null 2>&1 || true
toggle
wait_for "surface to close" no_surface
sleep 1
xdotool windowactivate --sync "$(tool_window_id)" key ctrl+Delete ctrl+c
clipboard_image() { xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -q image/png; }
wait_for "clipboard image" clipboard_image
xclip -selection clipboard -t image/png -o >"$WORK/kept.png"
expect_same_left_of_tool_window "$WORK/kept.png" "$BG" "the kept frozen screen after Done"

note "the stored AutoOpen is unchanged"
# Closing the tool window writes the settings: a click gives it the focus,
# Alt+F4 asks openbox to close it.
# Nothing is written before the close.
[ "$(md5sum <"$INI")" = "$BEFORE" ] || fail "settings written before the close"
id=$(tool_window_id)
read -r tx ty < <(window_origin "$id")
xdotool mousemove $((tx + 26)) $((ty + 11)) click 1
sleep 0.3
# the click pressed Start: Done first, then close
wait_for "drawing surface" surface_id
xdotool mousemove $((tx + 26)) $((ty + 11)) click 1
wait_for "surface to close" no_surface
xdotool key alt+F4
ended() { ! kill -0 "$MARKORA_PID" 2>/dev/null; }
wait_for "program end" ended
[ -e "$INI" ] || fail "no settings file after the close"
[ "$(sed -n 's/^AutoOpen=//p' "$INI")" = 0 ] || fail "AutoOpen stored as '$(sed -n 's/^AutoOpen=//p' "$INI")'"
note "PASS"
