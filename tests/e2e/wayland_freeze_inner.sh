#!/usr/bin/env bash
# Runs inside the Wayland session (see wayland_freeze.sh).
set -euo pipefail
W=1280 H=800
fail() { echo "FAIL: $*" >&2; [ -f "$WORK/markora.log" ] && cat "$WORK/markora.log" >&2; exit 1; }
note() { echo "-- $*"; }
wait_for() {
    local what=$1
    shift
    for _ in $(seq 150); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
    fail "timed out waiting for $what"
}
pixel() { convert "$1" -crop 1x1+$2+$3 -depth 8 txt:- | awk 'NR==2{print substr($3,2,6)}'; }
expect_pixel() {
    local got
    got=$(pixel "$1" "$2" "$3")
    [ "${got^^}" = "${4^^}" ] || fail "pixel ($2,$3) is $got, expected $4 ($5)"
}
and_red() { printf '%s0000' "${1:0:2}"; }

# The program's windows in sway's tree: "kind x y w h" per window, title bar
# included, kind being "full" for a full-screen window and "float" for a floating one.
windows() {
    swaymsg -t get_tree | python3 -c '
import json, sys
pid = int(sys.argv[1])
def walk(n, floating=False):
    if n.get("pid") == pid and n.get("visible", True):
        r = n["rect"]
        kind = "full" if n.get("fullscreen_mode") == 1 else ("float" if floating else "tiled")
        title = n.get("deco_rect", {}).get("height", 0) if floating else 0  # the title bar above
        print(kind, r["x"], r["y"] - title, r["width"], r["height"] + title)
    for c in n.get("nodes", []): walk(c, floating)
    for c in n.get("floating_nodes", []): walk(c, True)
walk(json.load(sys.stdin))' "$MARKORA_PID"
}
tool_window() { windows | awk '$1=="float"' | grep .; }
surface_covers() { windows | grep -qx "full 0 0 $W $H"; }
no_surface() { ! windows | grep -q '^full'; }
key() { wtype -s 400 "$@" -s 400; } # without the pauses the first key is lost

export HOME="$WORK/home"
mkdir -p "$HOME"
# E2E_QT_PLATFORM=wayland: the user's own choice of Qt's wayland platform
if [ -n "${E2E_QT_PLATFORM:-}" ]; then
    QT_QPA_PLATFORM=$E2E_QT_PLATFORM "$MARKORA" >"$WORK/markora.log" 2>&1 &
else
    env -u QT_QPA_PLATFORM "$MARKORA" >"$WORK/markora.log" 2>&1 &
fi
MARKORA_PID=$!
trap 'kill $MARKORA_PID 2>/dev/null || true' EXIT
wait_for "tool window" tool_window
sleep 0.5
grim "$WORK/live0.png"

note "freeze with F9"
key -k F9
wait_for "surface covering the output" surface_covers
sleep 0.5
read -r _ tx ty tw th < <(tool_window) || fail "tool window gone after the freeze"
note "tool window at $tx,$ty ${tw}x$th"
F=$WORK/frozen.png
grim "$F"
# Away from the tool window the surface shows the background exactly.
for p in "10 10" "200 175" "640 20" "1000 700" "5 795" "1275 400"; do
    set -- $p
    if [ "$1" -ge "$tx" ] && [ "$1" -lt $((tx + tw)) ] && [ "$2" -ge "$ty" ] && [ "$2" -lt $((ty + th)) ]; then continue; fi
    got=$(pixel "$F" "$1" "$2")
    [ "$got" != 000000 ] || fail "frozen picture is black at $1,$2"
    expect_pixel "$F" "$1" "$2" "$(pixel "$WORK/live0.png" "$1" "$2")" "frozen screen"
done
# The tool window is drawn above the surface: its middle is not the background.
mid=$(pixel "$F" $((tx + tw / 2)) $((ty + th / 2)))
[ "$mid" != "$(pixel "$WORK/live0.png" $((tx + tw / 2)) $((ty + th / 2)))" ] || fail "tool window hidden by the surface"
[ $((tx + tw)) -ge $((W - 2)) ] && [ "$ty" -le 2 ] || fail "tool window at $tx,$ty, not at the top right"

STROKE=1
if [ -n "${E2E_QT_PLATFORM:-}" ]; then
    STROKE="" # no pointer to drive: XTest reaches XWayland windows only
else
note "pen stroke"
# XTest input reaches XWayland windows; the program runs there.
xdotool mousemove 400 500 mousedown 1
for x in 450 500 550 600; do xdotool mousemove $x 500; sleep 0.05; done
xdotool mouseup 1
xdotool mousemove 700 650
sleep 0.5
D=$WORK/drawn.png
grim "$D"
expect_pixel "$D" 500 500 "$(and_red "$(pixel "$WORK/live0.png" 500 500)")" "stroke is background AND red"
expect_pixel "$D" 500 520 "$(pixel "$WORK/live0.png" 500 520)" "nothing beside the stroke"
fi

note "copy"
# keys through the compositor, to the window it gave the focus
key -M ctrl -k c -m ctrl
clip_ok() {
    wl-paste -t image/png >"$WORK/clip.png" 2>/dev/null && [ -s "$WORK/clip.png" ]
}

wait_for "picture on the clipboard" clip_ok
[ "$(identify -format '%wx%h' "$WORK/clip.png")" = "${W}x$H" ] || fail "clipboard picture not ${W}x$H"
[ -z "$STROKE" ] ||
    expect_pixel "$WORK/clip.png" 500 500 "$(and_red "$(pixel "$WORK/live0.png" 500 500)")" "stroke on the clipboard"
expect_pixel "$WORK/clip.png" 200 175 "$(pixel "$WORK/live0.png" 200 175)" "background on the clipboard"

if [ -n "$STROKE" ]; then
    note "undo"
    key -M ctrl -k BackSpace -m ctrl
    sleep 0.5
    grim "$WORK/undone.png"
    expect_pixel "$WORK/undone.png" 500 500 "$(pixel "$WORK/live0.png" 500 500)" "undo removed the stroke"
fi

note "done with F9"
key -k F9
wait_for "surface to close" no_surface
sleep 0.5
L=$WORK/live.png
grim "$L"
expect_pixel "$L" 500 500 "$(pixel "$WORK/live0.png" 500 500)" "live screen back"
kill -0 $MARKORA_PID || fail "program ended"
kill $MARKORA_PID
wait $MARKORA_PID 2>/dev/null || true

note "no portal: an error box, no surface"
DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/no-bus "$MARKORA" >"$WORK/markora.log" 2>&1 &
MARKORA_PID=$!
error_box() { swaymsg -t get_tree | grep -q '"name": "Fehler"'; }
wait_for "tool window" tool_window
sleep 0.5
key -k F9
wait_for "the error box" error_box
no_surface || fail "a surface was shown without a picture"
kill -0 $MARKORA_PID || fail "program ended"
note "ok"
