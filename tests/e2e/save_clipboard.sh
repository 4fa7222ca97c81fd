#!/usr/bin/env bash
# Freeze, draw, copy to the clipboard and save through the real dialog: the
# clipboard and the files hold the annotated picture at full screen size.
source "$(dirname "$0")/lib.sh"

start_x
set_background
start_markora
BG=$WORK/bg-shot.png
screenshot "$BG"
click_start_done
wait_for "drawing surface" surface_id
sleep 0.3
xdotool mousemove 200 300 mousedown 1
for x in 250 300 350 400; do xdotool mousemove $x 300; sleep 0.05; done
xdotool mouseup 1
sleep 0.2
STROKE=$(and_red "$(pixel "$BG" 300 300)")

note "clipboard (the pointer rests on the surface: its outline must not be copied)"
xdotool mousemove 600 400
sleep 0.2
xdotool key ctrl+c
sleep 0.5
targets() { xclip -selection clipboard -t TARGETS -o | grep -q image/png; }
wait_for "clipboard image" targets
xclip -selection clipboard -t image/png -o >"$WORK/clip.png"
[ "$(identify -format '%wx%h' "$WORK/clip.png")" = "${E2E_W}x${E2E_H}" ] || fail "clipboard size"
expect_pixel "$WORK/clip.png" 300 300 "$STROKE" "stroke on the clipboard"
expect_pixel "$WORK/clip.png" 600 400 "$(pixel "$BG" 600 400)" "no outline on the clipboard"
expect_pixel "$WORK/clip.png" 606 400 "$(pixel "$BG" 606 400)" "no outline on the clipboard"

save_as() {
    xdotool key ctrl+s
    local dialog=""
    for _ in $(seq 100); do
        dialog=$(xdotool search --onlyvisible --name '^Bildschirminhalt speichern$|^Save screen$' | head -1) && [ -n "$dialog" ] && break
        sleep 0.1
    done
    [ -n "$dialog" ] || fail "no save dialog"
    sleep 0.5
    xdotool windowactivate --sync "$dialog" 2>/dev/null || true
    xdotool key ctrl+a
    xdotool type --delay 5 "$1"
    xdotool key Return
    for _ in $(seq 100); do [ -s "$1" ] && break; sleep 0.1; done
    sleep 0.3
}

for ext in png jpg bmp; do
    out="$WORK/shot.$ext"
    save_as "$out"
    [ -s "$out" ] || fail "$out not written"
    [ "$(identify -format '%wx%h' "$out")" = "${E2E_W}x${E2E_H}" ] || fail "$out size"
    case $ext in
        png|bmp) expect_pixel "$out" 300 300 "$STROKE" "stroke in $ext" ;;
        jpg) file "$out" | grep -q JPEG || fail "not a JPEG" ;;
    esac
done

note "a name with another extension is refused and nothing is written"
save_as "$WORK/shot.gif"
err=$(xdotool search --onlyvisible --name '^Fehler$' | head -1) || fail "no error box"
[ -n "$err" ] || fail "no error box"
[ ! -e "$WORK/shot.gif" ] || fail "shot.gif was written"
note "PASS"
