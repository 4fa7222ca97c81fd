#!/usr/bin/env bash
# The harness on its own: a Qt program under Wine on Xvfb with openbox shows
# its stay-on-top window at the top right, and the screen around it is the
# planted picture.
source "$(dirname "$0")/wine_lib.sh"

start_x
set_background
start_wine
start_markora
id=$(tool_window_id)
read -r x y < <(window_origin "$id")
read -r w h < <(window_size "$id")
note "window at $x,$y, $w x $h, client at $(tool_client_origin); pid $MARKORA_PID, window's $(xprop -id "$id" _NET_WM_PID)"
S=$WORK/shot.png
screenshot "$S"
BG=$WORK/bg-shot.png
screenshot "$BG"
expect_same_left_of_tool_window "$S" "$BG" "the screen around the window"
note PASS
