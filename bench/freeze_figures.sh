#!/usr/bin/env bash
# Start-up, freeze and memory of the real program under Xvfb at a given screen
# size (default 3840x2160): program start to tool window shown, Start to the
# surface on screen, and resident memory (now and peak) after the first freeze;
# then the same memory for a start that freezes at once (`markora --toggle`):
# frozen, after its first Done, and at its second freeze.
set -euo pipefail
cd "$(dirname "$0")/.."
export MARKORA=${MARKORA:-$PWD/build/markora}
SIZE=${1:-3840x2160}
E2E_W=${SIZE%x*} E2E_H=${SIZE#*x}
source tests/e2e/lib.sh
start_x
set_background
ms() { date +%s%3N; }
t0=$(ms)
start_markora
t1=$(ms)
# The program prepares the first freeze's memory 250 ms after it starts;
# a user reaches for Start later than that, and so does this.
sleep 1.5
rss() { awk -v k="$1" '$1 == k":" {print $2 / 1024 " MB"}' /proc/$MARKORA_PID/status; }
echo "before Start: RSS $(rss VmRSS)"
t2=$(ms)
click_start_done
wait_for "drawing surface" surface_id
t3=$(ms)
sleep 0.5
click_start_done # Done
wait_for "surface to close" no_surface
sleep 0.3
t4=$(ms)
click_start_done # a second Start reuses the pictures' buffers
wait_for "drawing surface" surface_id
t5=$(ms)
echo "screen $SIZE"
echo "program start to tool window shown: $((t1 - t0)) ms (includes the polling interval of 100 ms)"
echo "Start click to surface mapped: first $((t3 - t2)) ms, second $((t5 - t4)) ms (design: 50 ms wait plus the capture; polling 100 ms)"
cat "$WORK/markora.log"; echo "after the first freeze: RSS $(rss VmRSS), peak $(rss VmHWM); three pictures are $((E2E_W * E2E_H * 4 * 3 / 1048576)) MB"

# A start that freezes at once reads its first picture before the capture has
# prepared, and prepares after the first Done.
kill "$MARKORA_PID"
for _ in $(seq 100); do kill -0 "$MARKORA_PID" 2>/dev/null || break; sleep 0.1; done
"$MARKORA" --toggle >"$WORK/toggle-start.log" 2>&1 &
MARKORA_PID=$!
PIDS+=($MARKORA_PID)
disown
wait_for "drawing surface" surface_id
sleep 0.5
frozen="RSS $(rss VmRSS)"
click_start_done # Done
wait_for "surface to close" no_surface
sleep 1.5 # the capture prepares a quarter second after Done
done_="RSS $(rss VmRSS), peak $(rss VmHWM)"
click_start_done
wait_for "drawing surface" surface_id
sleep 0.5
echo "--toggle start: frozen $frozen; after the first Done $done_; at the second freeze RSS $(rss VmRSS)"
