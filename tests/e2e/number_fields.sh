#!/usr/bin/env bash
# The print dialog's number fields take digits, comma, point and minus only,
# whatever modifier is held: Alt and Super with a letter type nothing (the line
# edit would insert the letter). The labels' Alt shortcuts still move the focus.
# The fields' texts are read back through the clipboard (Ctrl+A, Ctrl+C).
source "$(dirname "$0")/lib.sh"

print_dialog_id() {
    local id
    for id in $(xdotool search --all --onlyvisible --pid "$MARKORA_PID" \
        --name '^(Print screen|Bildschirminhalt drucken)$' 2>/dev/null); do
        echo "$id"
        return 0
    done
    return 1
}

clipboard_is() { [ "$(xclip -selection clipboard -o 2>/dev/null)" = "$1" ]; }

# The focused field's whole text, through the clipboard.
expect_field() {
    printf 'stale' | xclip -selection clipboard -i
    xdotool key ctrl+a ctrl+c
    wait_for "the field to read '$1' (it reads '$(xclip -selection clipboard -o 2>/dev/null)')" \
        clipboard_is "$1"
    note "$2: '$1'"
}

start_x
start_markora
sleep 0.3
click_start_done
wait_for "drawing surface" surface_id
sleep 0.3
xdotool key ctrl+p
wait_for "print dialog" print_dialog_id
sleep 0.4

note "letters with Alt or Super held type nothing"
xdotool key alt+l
sleep 0.1
xdotool key 1 alt+x alt+a comma 5 super+b
sleep 0.2
expect_field "1,5" "Left after 1, Alt+X, Alt+A, ,5, Super+B"
xdotool key End alt+q shift+alt+z super+7
sleep 0.2
expect_field "1,57" "a digit still passes with a modifier held"

note "the labels' shortcuts still move the focus"
for label in t w h; do
    xdotool key "alt+$label"
    sleep 0.1
    xdotool key 4 period 2 alt+m
    sleep 0.1
    expect_field "4.2" "the field of Alt+${label^^}"
done
# Leaving the field put its text into fixed form, in the user's separator.
xdotool key alt+l
printf 'stale' | xclip -selection clipboard -i
xdotool key ctrl+a ctrl+c
left_is_fixed() { [[ "$(xclip -selection clipboard -o 2>/dev/null)" =~ ^1[.,]6$ ]]; }
wait_for "Left to read 1,6 in fixed form" left_is_fixed
note "Left after leaving it: $(xclip -selection clipboard -o)"

xdotool key Escape
no_print_dialog() { ! print_dialog_id; }
wait_for "the print dialog to close" no_print_dialog
kill -0 "$MARKORA_PID" || fail "the program ended"
note "PASS"
