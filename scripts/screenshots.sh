#!/usr/bin/env bash
# Takes the README's screenshots under Xvfb: a made-up desktop, the program
# started, the screen frozen and annotated. Writes docs/*.png.
set -euo pipefail
cd "$(dirname "$0")/.."
export MARKORA=${MARKORA:-$PWD/build/markora}
E2E_W=1280 E2E_H=800
source tests/e2e/lib.sh
start_x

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

click_start_done
wait_for "drawing surface" surface_id
sleep 0.5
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
