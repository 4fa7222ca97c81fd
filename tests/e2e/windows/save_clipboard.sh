#!/usr/bin/env bash
# Save and Copy under Wine against the Linux build: both programs, one after
# the other on the same X server over the same planted picture, freeze it and
# get the same stroke and rectangle through the same input; the PNG, JPEG and
# BMP files the Windows program saves through its dialog are byte for byte the
# Linux program's, and its Copy reaches the X clipboard as the same picture.
#   MARKORA_LINUX the Linux build's program (build/markora)
source "$(dirname "$0")/wine_lib.sh"
MARKORA_LINUX=${MARKORA_LINUX:?the Linux build of the program}
[ -x "$MARKORA_LINUX" ] || fail "no Linux program at $MARKORA_LINUX to compare with (build build/ first)"

start_x
set_background
start_wine

# annotate_and_save TOOL-ORIGIN-FUNCTION PREFIX FOLDER-AS-THE-PROGRAM-NAMES-IT:
# Start, a pen stroke and a rectangle, then Save as PNG, JPEG and BMP through
# the dialog (a typed full path), the pointer resting on the tool window.
annotate_and_save() {
    local origin=$1 prefix=$2 named=$3 cx cy ext
    read -r cx cy < <($origin)
    xdotool mousemove $((cx + 26)) $((cy + 11)) click 1
    wait_for "drawing surface" "$SURFACE_OF"
    sleep 0.5
    xdotool mousemove 200 300 mousedown 1
    for x in 250 300 350 400; do xdotool mousemove $x 300; sleep 0.05; done
    xdotool mouseup 1
    xdotool key alt+r
    xdotool mousemove 500 450 mousedown 1
    for x in 550 600 700; do xdotool mousemove $x 600; sleep 0.05; done
    xdotool mouseup 1
    read -r cx cy < <($origin)
    xdotool mousemove $((cx + 40)) $((cy + 5))
    sleep 0.3
    for ext in png jpg bmp; do
        save_as "$prefix.$ext" "$named/$(basename "$prefix").$ext"
    done
}
save_dialog() {
    { xdotool search --onlyvisible --name '^Bildschirminhalt speichern$|^Save screen$' || true; } | head -1
}
# Under load Wine may show the dialog a moment before its name field takes
# keys: a name that went nowhere is typed again, into the dialog still open or
# into a new one.
save_as() {
    local file=$1 typed=$2 dialog="" attempt
    for attempt in 1 2 3; do
        dialog=$(save_dialog)
        if [ -z "$dialog" ]; then
            xdotool key ctrl+s
            for _ in $(seq 100); do
                dialog=$(save_dialog)
                [ -n "$dialog" ] && break
                sleep 0.1
            done
        fi
        [ -n "$dialog" ] || fail "no save dialog for $file"
        sleep 0.5
        xdotool windowactivate --sync "$dialog" 2>/dev/null || true
        xdotool key ctrl+a
        xdotool type --delay 5 "$typed"
        xdotool key Return
        for _ in $(seq 100); do [ -s "$file" ] && break; sleep 0.1; done
        [ -s "$file" ] && break
        note "$file not written at try $attempt: the name typed again"
    done
    [ -s "$file" ] || fail "$file not written"
    # the dialog gone and the file complete
    for _ in $(seq 50); do
        [ -z "$(save_dialog)" ] && break
        sleep 0.1
    done
    sleep 0.5
}

note "the Linux program"
export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" XDG_CONFIG_HOME="$WORK/home/.config"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
"$MARKORA_LINUX" >"$WORK/linux.log" 2>&1 &
LINUX_PID=$!
PIDS+=($LINUX_PID)
disown
linux_tool() { window_of_width "$LINUX_PID" 52; }
linux_origin() { window_origin "$(linux_tool)"; }
linux_surface() { window_of_width "$LINUX_PID" "$E2E_W"; }
wait_for "the Linux tool window" linux_tool
SURFACE_OF=linux_surface
annotate_and_save linux_origin "$WORK/linux" "$WORK"
kill "$LINUX_PID"
wait_for "the Linux program to end" process_gone "$LINUX_PID"

note "the Windows program"
start_markora
SURFACE_OF=surface_id
annotate_and_save tool_client_origin "$WORK/windows" "Z:$WORK"
for ext in png jpg bmp; do
    cmp -s "$WORK/linux.$ext" "$WORK/windows.$ext" ||
        fail "the $ext files differ: $(cmp "$WORK/linux.$ext" "$WORK/windows.$ext" 2>&1 | head -1); sizes $(stat -c %s "$WORK/linux.$ext" "$WORK/windows.$ext" | tr '\n' ' ')"
    note "$ext: the same $(stat -c %s "$WORK/windows.$ext") bytes"
done

note "Copy, read back from the X clipboard"
xdotool key ctrl+c
offers_png() { xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx 'image/png'; }
wait_for "a picture on the clipboard" offers_png
xclip -selection clipboard -t image/png -o >"$WORK/clip.png" || fail "no PNG from the clipboard"
differing=$(compare -metric AE "$WORK/linux.png" "$WORK/clip.png" null: 2>&1) || true
[ "$differing" = 0 ] || fail "the clipboard's picture differs from the saved one in $differing pixels"
note PASS
