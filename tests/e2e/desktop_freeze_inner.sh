#!/usr/bin/env bash
# Runs inside a GNOME or KDE session as its user (see desktop_freeze.sh).
set -euo pipefail
W=1280 H=800
fail() {
    echo "FAIL: $*" >&2
    [ -f "$RT/app.log" ] && cat "$RT/app.log" >&2
    exit 1
}
note() { echo "-- $*"; }
wait_for() { # wait_for WHAT SECONDS CMD...: until CMD succeeds
    local what=$1 end=$(($(date +%s) + $2))
    shift 2
    until "$@" >/dev/null 2>&1; do
        [ "$(date +%s)" -lt "$end" ] || fail "timed out waiting for $what${WHY:+ ($WHY)}"
        sleep 0.2
    done
}
# Clear of the tool window at the top right and of GNOME's top bar.
POINTS="38,80 332,120 640,304 896,416 153,704 396,496 793,648"
shot() {
    case $DESKTOP in
    gnome) python3 "$GK" gnome-shot "$1" ;;
    kde) python3 "$GK" kwin-shot "$1" ;;
    esac
}
pixel() { convert "$1" -crop 1x1+$2+$3 -depth 8 txt:- | awk 'NR==2{print tolower(substr($3,2,6))}'; }
background() { printf '%02x%02x%02x' $((7 * $1 & 255)) $((5 * $2 & 255)) $((3 * ($1 + $2) & 255)); }
# the transparent red pen ANDs the picture with pure red
stroked() { printf '%02x0000' $((7 * $1 & 255)); }
screen_has() { # screen_has X Y RRGGBB
    shot "$RT/s.png" && [ "$(pixel "$RT/s.png" "$1" "$2")" = "$3" ]
}

# The program's visible windows, "id x y w h" each.
windows() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$P" 2>/dev/null); do
        xwininfo -id "$w" | awk -v id="$w" '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
            /Width:/{w=$2} /Height:/{h=$2} END{print id, x, y, w, h}'
    done
}
# (read whole: grep -q ending a pipe early would fail it under pipefail)
tool_window() { awk -v W=$W '$4 < W / 2' <<<"$(windows)" | grep .; }
surface_covers() { grep -q " 0 0 $W $H\$" <<<"$(windows)"; }
no_surface() { ! grep -q " $W $H\$" <<<"$(windows)"; }
# GNOME's stored answer to its question, for every unsandboxed program
store() {
    gdbus call --session -d org.freedesktop.impl.portal.PermissionStore \
        -o /org/freedesktop/impl/portal/PermissionStore \
        -m org.freedesktop.impl.portal.PermissionStore.Lookup screenshot screenshot 2>&1 || true
}
tool_focused() { [ "$(xdotool getwindowfocus)" = "$T" ]; }

mkdir -p "$RT/app"
# the error box's text is read over the accessibility bus
env -u QT_QPA_PLATFORM HOME="$RT/app" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$MARKORA" >"$RT/app.log" 2>&1 &
P=$!
trap 'kill $P 2>/dev/null || true' EXIT
wait_for "the tool window" 60 tool_window
read -r T _ _ tw th < <(tool_window)
note "tool window $T, ${tw}x$th"
# No click and no activation from here: the program must take the focus itself.
wait_for "the tool window to get the focus" 30 tool_focused
note "freeze with F9"
xdotool key F9

if [ -n "$FIRST_USE" ]; then
    # The shell asks over a dimmed screen before the portal answers.
    dimmed() { shot "$RT/q.png" && ! python3 "$GK" check "$RT/q.png" $POINTS; }
    wait_for "GNOME's question" 60 dimmed
    if [ "$FIRST_USE" = deny ]; then
        note "deny (the focused answer)"
        python3 "$GK" gnome-keys Return
        error_box() { xdotool search --onlyvisible --pid "$P" --name '^Fehler$'; }
        wait_for "the error box" 60 error_box
        # its text as a screen reader reads it, over the session's accessibility bus
        said_refused() {
            WHY="it says: $(/usr/bin/python3 "$(dirname "$0")/accessible_texts.py" 2>&1)"
            grep -q "Der Desktop hat das Bildschirmfoto verweigert" <<<"$WHY"
        }
        wait_for "the box to say that the desktop refused" 30 said_refused
        WHY=""
        no_surface || fail "a surface was shown after the desktop refused"
        read -r _ _ _ tw2 th2 < <(grep "^$T " <<<"$(windows)") || fail "tool window not back after the refusal"
        [ "${tw2}x$th2" = "${tw}x$th" ] || fail "tool window ${tw2}x$th2, was ${tw}x$th before Start"
        grep -q "'': \['no'\]" <<<"$(store)" || fail "the refusal is not in the permission store: $(store)"
        kill -0 $P || fail "program ended"
        note "ok"
        exit 0
    fi
    note "allow"
    python3 "$GK" gnome-keys Tab Return
fi

surface_or_why() {
    surface_covers && return 0
    # why not, for the failure's message
    WHY="windows: $(windows | tr '\n' ';') store: $(store)"
    return 1
}
wait_for "the surface covering the screen" 60 surface_or_why
# The live screen changes beneath the surface; the surface keeps the picture of Start.
python3 "$GK" bg -2 "$RT/bg2.png" $W $H
case $DESKTOP in
gnome)
    gsettings set org.gnome.desktop.background picture-uri "file://$RT/bg2.png"
    gsettings set org.gnome.desktop.background picture-uri-dark "file://$RT/bg2.png"
    ;;
kde) swaybg -o '*' -i "$RT/bg2.png" -m stretch >/dev/null 2>&1 & ;;
esac
sleep 2 # for the new background to reach the screen beneath
shot "$RT/frozen.png"
python3 "$GK" check "$RT/frozen.png" $POINTS || fail "the surface does not show the screen of Start"
[ "$(identify -format '%wx%h' "$RT/frozen.png")" = "${W}x$H" ] || fail "screenshot not ${W}x$H"
tool_window >/dev/null || fail "tool window gone after the freeze"

note "pen stroke"
xdotool mousemove 400 500 mousedown 1
for x in 450 500 550 600; do xdotool mousemove $x 500; done
xdotool mouseup 1 mousemove 700 650
wait_for "the stroke" 30 screen_has 500 500 "$(stroked 500)"
[ "$(pixel "$RT/s.png" 500 520)" = "$(background 500 520)" ] || fail "the stroke is wider than drawn"

note "copy"
xdotool key ctrl+c
clip_ok() { xclip -selection clipboard -t image/png -o >"$RT/clip.png" 2>/dev/null && [ -s "$RT/clip.png" ]; }
wait_for "the picture on the clipboard" 30 clip_ok
[ "$(identify -format '%wx%h' "$RT/clip.png")" = "${W}x$H" ] || fail "clipboard picture not ${W}x$H"
[ "$(pixel "$RT/clip.png" 500 500)" = "$(stroked 500)" ] || fail "no stroke on the clipboard"
[ "$(pixel "$RT/clip.png" 200 175)" = "$(background 200 175)" ] || fail "no frozen screen on the clipboard"

note "undo"
xdotool key ctrl+BackSpace
wait_for "undo" 30 screen_has 500 500 "$(background 500 500)"

note "done with F9"
xdotool key F9
wait_for "the surface to close" 30 no_surface
live() { shot "$RT/live.png" && python3 "$GK" check -2 "$RT/live.png" $POINTS; }
wait_for "the live screen" 30 live
kill -0 $P || fail "program ended"
note "ok"
