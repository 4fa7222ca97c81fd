#!/usr/bin/env bash
# Settings across runs: width, colour and tool chosen in one run and the options
# set in the settings dialog are written only when the program closes, hold at the
# next start, and a killed run writes nothing. A stored position beyond the screen
# is pulled back and a value of the wrong type is replaced by a proper one.
source "$(dirname "$0")/lib.sh"

INI=$WORK/home/.config/Velmonta/Markora.ini
# Every name the program stores, read from its table of stored values, so that
# a value added there is looked for here too.
NAMES=$(sed -n 's/^ *stored_rows::.*("\([^"]*\)"),$/\1/p' "$(dirname "$0")/../../settings/SettingsStore.h")
case " $(echo $NAMES) " in
*" MauszeigerMode "*" ScreenUnderPointer "*) ;;
*) fail "no stored names read from settings/SettingsStore.h: '$NAMES'" ;;
esac

# The colour of a pixel after AND with pure blue.
and_blue() { printf '0000%s' "${1:4:2}"; }
ini_value() { sed -n "s/^$1=//p" "$INI"; }
expect_ini() {
    local got
    got=$(ini_value "$1")
    [ "$got" = "$2" ] || fail "$1 is '$got' in the settings file, expected '$2'"
}
expect_all_values() {
    local n
    for n in $NAMES; do grep -q "^$n=" "$INI" || fail "settings file lacks $n"; done
    for n in Drucken-LiRand Drucken-ObRand Drucken-Breite Drucken-Hoehe; do
        ini_value $n | grep -q '^"\?@ByteArray(' || fail "$n is not stored as bytes"
    done
}
window_named() {
    local id
    for id in $(xdotool search --all --onlyvisible --pid "$MARKORA_PID" --name "^$1\$" 2>/dev/null); do
        echo "$id"
        return 0
    done
    return 1
}
# click_in WINDOW-NAME X Y: a click at a point of a window's client area.
click_in() {
    local id x y
    id=$(window_named "$1") || fail "no window '$1'"
    read -r x y < <(window_origin "$id")
    xdotool mousemove $((x + $2)) $((y + $3))
    sleep 0.1
    xdotool click 1
    sleep 0.2
}
ended() { ! kill -0 "$MARKORA_PID" 2>/dev/null; }

start_x
set_background
BG=$WORK/bg.png.shot.png
screenshot "$BG"

note "first run: the settings file is created at once, and nothing written into it while it runs"
start_markora
wait_for "the settings file created at the first activation" test -e "$INI"
no_values() { ! grep -q '=' "$INI"; }
no_values || fail "settings written before the close"
click_start_done
wait_for "drawing surface" surface_id
sleep 0.3
xdotool mousemove 640 400
sleep 0.2
xdotool key ctrl+1 alt+4 alt+l # width 1, transparent blue, line

note "settings dialog from the info box"
xdotool key F1
wait_for "info box" window_named Info
sleep 0.3
click_in Info 356 458 # Settings...
wait_for "settings dialog" window_named Settings
sleep 0.3
click_in Settings 178 46  # cursor style: none
click_in Settings 48 128  # freeze screen and open toolbar automatically
click_in Settings 48 152  # click on 'Done' will close the program
click_in Settings 288 241 # OK
sleep 0.3
window_named Settings >/dev/null && fail "settings dialog still open after OK"
window_named Info >/dev/null || fail "info box closed with the settings dialog"
click_in Info 356 522 # Close
sleep 0.3
no_values || fail "settings written before the close"

note "Done ends the program and writes the settings"
click_start_done
wait_for "program end" ended
[ -e "$INI" ] || fail "no settings file after the close"
expect_all_values
expect_ini MauszeigerMode 2
expect_ini AutoOpen 1
expect_ini AutoClose 1
expect_ini StiftdickeMode 1
expect_ini FarbMode 5
expect_ini WerkzeugMode 3
expect_ini ScreenUnderPointer 0

note "second run: a position beyond the screen and a damaged value"
sed -i 's/^WinPos-Left=.*/WinPos-Left=99999/; s/^WinPos-Top=.*/WinPos-Top=99999/; s/^MauszeigerMode=.*/MauszeigerMode=oops/' "$INI"
start_markora
# AutoOpen freezes the screen by itself.
wait_for "automatic freeze" surface_id
sleep 0.5
TOOL=$(tool_window_id)
read -r tx ty < <(window_origin "$TOOL")
[ $((tx + 52)) -le "$E2E_W" ] || fail "tool window beyond the right edge at $tx"
if [ "$E2E_WM" = none ]; then
    [ "$tx" -eq $((E2E_W - 52)) ] || fail "tool window left $tx, expected flush right"
    [ "$ty" -eq $((E2E_H - 21)) ] || fail "tool window top $ty, expected 21 above the bottom"
fi

# The stored line tool draws straight from press to release, whatever the path.
xdotool mousemove 200 300 mousedown 1
for p in "250 360" "300 420" "350 360" "400 300"; do
    set -- $p
    xdotool mousemove "$1" "$2"
    sleep 0.05
done
xdotool mouseup 1
xdotool mousemove 640 600
sleep 0.4
S=$WORK/line.png
screenshot "$S"
expect_pixel "$S" 300 300 "$(and_blue "$(pixel "$BG" 300 300)")" "line in transparent blue"
expect_pixel "$S" 300 301 "$(and_blue "$(pixel "$BG" 300 301)")" "3-pixel pen reaches 1 below"
expect_pixel "$S" 300 303 "$(pixel "$BG" 300 303)" "nothing beyond the narrow pen"
expect_pixel "$S" 300 420 "$(pixel "$BG" 300 420)" "no freehand stroke along the path"

xdotool key F9
wait_for "program end" ended
expect_all_values
expect_ini MauszeigerMode 1
expect_ini FarbMode 5
left=$(ini_value WinPos-Left)
[ "$left" -lt 99999 ] && [ "$((left + 52))" -le "$E2E_W" ] || fail "stored left edge $left"

note "third run killed: the file stays as it was"
BEFORE=$(md5sum <"$INI")
start_markora
wait_for "automatic freeze" surface_id
sleep 0.3
xdotool mousemove 640 400 key ctrl+4
sleep 0.2
kill -9 "$MARKORA_PID"
sleep 0.3
[ "$(md5sum <"$INI")" = "$BEFORE" ] || fail "a killed run changed the settings file"
note "PASS"
