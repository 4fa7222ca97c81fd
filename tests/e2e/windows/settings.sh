#!/usr/bin/env bash
# The settings in Wine's registry: the close writes every stored value under
# HKCU\Software\Velmonta\Markora with the type its row in the table of stored
# values gives (integers and switches REG_DWORD, the print lengths 8 bytes of
# REG_BINARY), holding what the run chose; values of a wrong type or length
# and a place beyond the screen are tolerated at the next start and replaced
# by proper ones at its close.
source "$(dirname "$0")/wine_lib.sh"
KEY='HKCU\Software\Velmonta\Markora'
STORE=$(dirname "$0")/../../../settings/SettingsStore.h
# name and expected type of every stored value, from the table's rows
ROWS=$(sed -n 's/^ *stored_rows::\([A-Za-z]*\)[^(]*("\([^"]*\)"),$/\2 \1/p' "$STORE" |
    awk '{print $1, ($2 == "PrintLength" ? "REG_BINARY" : "REG_DWORD")}')
case " $(echo $ROWS) " in
*" MauszeigerMode REG_DWORD "*" Drucken-Breite REG_BINARY "*" ScreenUnderPointer REG_DWORD "*) ;;
*) fail "no stored values read from $STORE: '$ROWS'" ;;
esac

reg() { "$MARKORA_WINE" reg "$@" </dev/null 2>/dev/null | tr -d '\r'; }
# "NAME TYPE DATA" for each value under the key
key_values() { reg query "$KEY" | awk 'NF >= 2 && $2 ~ /^REG_/ {print $1, $2, $3}'; }
value_of() { key_values | awk -v n="$1" '$1 == n {print $3}'; }
expect_value() {
    local got
    got=$(value_of "$1")
    [ "$got" = "$2" ] || fail "$1 is '$got' in the registry, expected '$2'"
}
expect_types() {
    local values name type row
    values=$(key_values)
    while read -r name type; do
        row=$(echo "$values" | awk -v n="$name" '$1 == n')
        [ -n "$row" ] || fail "the registry lacks $name ($1)"
        set -- $row
        [ "$2" = "$type" ] || fail "$name is $2 in the registry, expected $type ($1)"
        if [ "$type" = REG_BINARY ]; then
            [ ${#3} = 16 ] || fail "$name holds ${#3} hex digits, expected the 8 bytes of a double ($1)"
        fi
    done <<<"$ROWS"
}
close_program() {
    local cx cy
    read -r cx cy < <(tool_client_origin)
    xdotool mousemove $((cx + 26)) $((cy + 11))
    xdotool windowactivate --sync "$(tool_window_id)" 2>/dev/null || true
    xdotool key alt+F4
    wait_for "the program to end" process_gone "$MARKORA_PID"
}

start_x
set_background
start_wine

note "first run: width, colour and tool chosen; the close writes them"
start_markora
click_start_done
wait_for "drawing surface" surface_id
sleep 0.3
xdotool mousemove 640 400
sleep 0.2
xdotool key ctrl+1 alt+4 alt+l # width 1, transparent blue, line
sleep 0.3
click_start_done
wait_for "the surface to close" no_surface
close_program
expect_types "first close"
expect_value StiftdickeMode 0x1
expect_value FarbMode 0x5
expect_value WerkzeugMode 0x3

note "bad values: a text, a short binary, a number for a length, a place beyond the screen"
reg add "$KEY" /v MauszeigerMode /t REG_SZ /d oops /f >/dev/null
reg add "$KEY" /v Drucken-Breite /t REG_BINARY /d 0102 /f >/dev/null
reg add "$KEY" /v Drucken-Hoehe /t REG_DWORD /d 7 /f >/dev/null
reg add "$KEY" /v WinPos-Left /t REG_DWORD /d 99999 /f >/dev/null
[ "$(key_values | awk '$1 == "MauszeigerMode" {print $2}')" = REG_SZ ] || fail "could not plant the bad values"
start_markora
read -r cx _ < <(tool_client_origin)
[ $((cx + TOOL_W)) -le "$E2E_W" ] || fail "tool window beyond the right edge at $cx"
close_program
expect_types "after a start over bad values"
expect_value FarbMode 0x5
left=$(value_of WinPos-Left)
[ $((left)) -lt "$E2E_W" ] || fail "stored left edge $left"
note PASS
