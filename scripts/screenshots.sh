#!/usr/bin/env bash
# Takes the README's screenshots under Xvfb: a made-up desktop, the program
# started, the tool window closed and open, the screen frozen and annotated, and
# the print dialog, info box and settings dialog over it. A private print
# scheduler with a PDF queue gives the print dialog a printer. Writes docs/*.png.
set -euo pipefail
cd "$(dirname "$0")/.."
export MARKORA=${MARKORA:-$PWD/build/markora}
E2E_W=1280 E2E_H=800
source tests/e2e/lib.sh
source tests/e2e/print_lib.sh
start_cups
add_pdf_queue
start_x

# window_named TITLE-REGEX: a visible window of the program by its title.
window_named() {
    xdotool search --all --onlyvisible --pid "$MARKORA_PID" --name "$1" 2>/dev/null | head -1 | grep .
}
# crop_window ID FILE: the window with its frame from a fresh screenshot; the
# frame's extents come from the window manager (xwininfo alone gives the client).
crop_window() {
    local x y w h l=0 r=0 t=0 b=0 ext
    read -r x y < <(window_origin "$1")
    w=$(xwininfo -id "$1" | awk '/  Width:/{print $2}')
    h=$(xwininfo -id "$1" | awk '/  Height:/{print $2}')
    ext=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ,)
    [ -n "$ext" ] && read -r l r t b <<<"$ext"
    import -window root "$WORK/full.png"
    convert "$WORK/full.png" -crop $((w + l + r))x$((h + t + b))+$((x - l))+$((y - t)) +repage \
        -strip "$2"
    note "$2 written"
}

# A desktop with a document window to annotate.
convert -size ${E2E_W}x${E2E_H} gradient:'#2b5876'-'#4e4376' \
    -fill '#f4f4f4' -draw 'rectangle 120,90 900,640' \
    -fill '#3c3c3c' -draw 'rectangle 120,90 900,118' \
    -fill white -font DejaVu-Sans -pointsize 15 -annotate +132+109 'Quarterly report.txt' \
    -fill '#202020' -pointsize 18 \
    -annotate +150+170 'Revenue grew in all regions this quarter.' \
    -annotate +150+210 'The north region doubled its sales.' \
    -annotate +150+250 'Costs stayed flat; margins improved.' \
    -annotate +150+330 'Next steps:' \
    -annotate +170+370 '1. Hire two engineers' \
    -annotate +170+410 '2. Open the Berlin office' \
    -annotate +170+450 '3. Review the pricing model' \
    "$WORK/desk.png"
display -window root "$WORK/desk.png" >/dev/null 2>&1 || true
sleep 0.3
start_markora
sleep 0.5
mkdir -p docs
import -window root docs/screenshot-start.png
crop_window "$(tool_window_id)" docs/tool-window.png

click_start_done
wait_for "drawing surface" surface_id
sleep 0.5
crop_window "$(tool_window_id)" docs/tool-window-open.png
# underline with the transparent red marker (the start choice)
xdotool mousemove 150 214 mousedown 1
for x in 200 260 320 380 440 470; do xdotool mousemove $x 214; sleep 0.03; done
xdotool mouseup 1
# a yellow highlight over a line (Alt+2 picks transparent yellow)
xdotool key alt+2
xdotool mousemove 165 366 mousedown 1
for x in 200 250 300 350 380; do xdotool mousemove $x 366; sleep 0.03; done
xdotool mouseup 1
# erase a little of the highlight again
xdotool key alt+g
xdotool mousemove 370 366 click 1
xdotool key alt+s
xdotool mousemove 1000 500
sleep 0.5
import -window root docs/screenshot.png
note "docs/screenshot.png written"

# The English caption once the interface texts are on, else the German one.
xdotool key ctrl+p
wait_for "print dialog" window_named '^(Print screen|Bildschirminhalt drucken)$'
sleep 0.5
crop_window "$(window_named '^(Print screen|Bildschirminhalt drucken)$')" docs/print-dialog.png
xdotool key Escape
sleep 0.5

xdotool mousemove 1000 500
xdotool key F1
wait_for "info box" window_named '^Info$'
sleep 0.5
INFO=$(window_named '^Info$')
crop_window "$INFO" docs/info-box.png
read -r ix iy < <(window_origin "$INFO")
xdotool mousemove $((ix + 356)) $((iy + 458)) click 1 # Settings...
wait_for "settings dialog" window_named '^(Settings|Einstellungen)$'
sleep 0.5
crop_window "$(window_named '^(Settings|Einstellungen)$')" docs/settings-dialog.png
