#!/bin/bash
# After Start the toolbar stays in front of the frozen surface: build-win/
# markora.exe under Wine on an Xvfb of its own with openbox, Start clicked as
# a user clicks it (through the X server, so openbox activates and stacks the
# windows), then the screen read back where the toolbar is. The root is black,
# so a frozen picture in front of the toolbar shows black there.
# Arguments: the build folder, the Wine program.
set -euo pipefail
build=$1 wine=$2
export WINEPREFIX=$build/wineprefix-desktop WINEDEBUG=-all
work=$(mktemp -d)
pids=()
end_server() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
}
cleanup() {
    end_server
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "toolbar_in_front: $*" >&2
    exit 1
}
wait_for() { # what, tries of 50 ms, command...
    local what=$1 tries=$2
    shift 2
    for ((i = 0; i < tries; i++)); do
        "$@" && return 0
        sleep 0.05
    done
    fail "$what"
}

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for "no Xvfb" 200 test -s "$work/display"
export DISPLAY=:$(head -n 1 "$work/display")
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_for "no openbox" 200 sh -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"
end_server
"$wine" "$build/markora.exe" </dev/null >"$work/markora.log" 2>&1 &
pids+=($!)

# The tool window's client, as "WxH+X+Y" on the root. (awk stops reading
# early, which pipefail would count against the listing.)
tool_place() {
    { xwininfo -root -tree 2>/dev/null || true; } |
        awk '/"Markora": \("markora.exe"/ && !/1280x800/ {print $(NF-1) $NF; exit}' |
        sed -E 's/^([0-9]+x[0-9]+)\+-?[0-9]+\+-?[0-9]+\+/\1+/' || true
}
surface_shown() {
    local id
    id=$({ xwininfo -root -tree 2>/dev/null || true; } |
        awk '/"Markora": \("markora.exe"/ && /1280x800/ {print $1; exit}' || true)
    [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q IsViewable
}
wait_for "no tool window within 60 s" 1200 sh -c "[ -n \"\$(xwininfo -root -tree | grep '\"Markora\": (\"markora.exe\"' | grep -v 1280x800)\" ]"
# The settings are read at the first activation, 200 ms after the show.
sleep 2
place=$(tool_place)
[[ $place =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "tool window at '$place'"
xdotool mousemove $((BASH_REMATCH[3] + BASH_REMATCH[1] / 2)) $((BASH_REMATCH[4] + BASH_REMATCH[2] * 2 / 3)) click 1
wait_for "Start showed no surface within 10 s" 200 surface_shown
# The toolbar opens and comes forward a moment after the surface.
sleep 2
place=$(tool_place)
[[ $place =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "toolbar at '$place'"
w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
((h > 100)) || fail "the toolbar did not open: ${w}x${h}"
# Its lower half, which the tool window before Start did not cover.
import -window root -crop "${w}x$((h / 2))+${x}+$((y + h / 2))" "$work/shot.png"
bright=$(convert "$work/shot.png" -format '%[fx:mean>0.3?1:0]' info:)
if [ "$bright" != 1 ]; then
    cp "$work/shot.png" "$build/toolbar_in_front_failed.png"
    fail "the frozen picture is in front of the toolbar (see $build/toolbar_in_front_failed.png)"
fi
echo "toolbar in front"
