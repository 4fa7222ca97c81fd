#!/usr/bin/env bash
# The Windows program's waits under Wine beside the Linux program's, on one
# Xvfb with openbox in the same run, fresh starts taken by turns: program start
# to the tool window viewable, and a click on Start to the surface viewable,
# each the median of RUNS. Coarser than bench/latency_figures.sh: the window
# tree is read through xdotool and xwininfo (a few milliseconds a look), the
# same for both programs. Also the zip's size.
# Usage: bench/wine_figures.sh [RUNS]   (default 7; build/ and build-win/ built)
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-7}
LINUX=$PWD/build/markora
export MARKORA=$PWD/build-win/markora.exe MARKORA_WINE=/usr/lib/wine/wine64
export E2E_WIN_TEMPLATE=$PWD/build-win/e2e-wineprefix
for f in "$LINUX" "$MARKORA"; do [ -x "$f" ] || { echo "build $f first" >&2; exit 1; }; done
[ -f "$E2E_WIN_TEMPLATE/.made" ] || tests/e2e/windows/make_prefix.sh "$E2E_WIN_TEMPLATE"
source tests/e2e/windows/wine_lib.sh
start_x
set_background
start_wine
export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" XDG_CONFIG_HOME="$WORK/home/.config"
now_ms() { echo $(($(date +%s%N) / 1000000)); }
linux_tool() { window_of_width "$LINUX_PID" 52; }
linux_surface() { window_of_width "$LINUX_PID" "$E2E_W"; }
until_found() { until "$@" >/dev/null 2>&1; do :; done; }
# one_run linux|wine: prints "start-ms freeze-ms"
one_run() {
    local t0 t1 t2 cx cy
    rm -rf "$HOME"
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    t0=$(now_ms)
    if [ "$1" = linux ]; then
        "$LINUX" >/dev/null 2>&1 &
        LINUX_PID=$!
        until_found linux_tool
        t1=$(now_ms)
        sleep 1.5
        read -r cx cy < <(window_origin "$(linux_tool)")
        xdotool mousemove $((cx + 26)) $((cy + 11))
        sleep 0.3
        t1=$((t1 - t0))
        t0=$(now_ms)
        xdotool click 1
        until_found linux_surface
        t2=$(now_ms)
        kill "$LINUX_PID"
        wait "$LINUX_PID" 2>/dev/null || true
    else
        "$MARKORA_WINE" 'C:\windows\system32\reg.exe' delete 'HKCU\Software\Velmonta\Markora' /f \
            </dev/null >/dev/null 2>&1 || true
        t0=$(now_ms)
        wine_start "$WORK/markora.log"
        MARKORA_PID=$WINE_PID
        until_found tool_window_id
        t1=$(now_ms)
        sleep 1.5
        read -r cx cy < <(tool_client_origin)
        xdotool mousemove $((cx + 26)) $((cy + 11))
        sleep 0.3
        t1=$((t1 - t0))
        t0=$(now_ms)
        xdotool click 1
        until_found surface_id
        t2=$(now_ms)
        kill "$MARKORA_PID"
        wait "$MARKORA_PID" 2>/dev/null || true
        sleep 1
    fi
    echo "$t1 $((t2 - t0))"
}
median() { sort -n | awk '{v[NR]=$1} END{print v[int((NR+1)/2)]}'; }
: >"$WORK/linux.txt"
: >"$WORK/wine.txt"
for _ in $(seq "$RUNS"); do
    one_run linux >>"$WORK/linux.txt"
    one_run wine >>"$WORK/wine.txt"
done
for kind in linux wine; do
    echo "$kind: start to tool window $(cut -d' ' -f1 "$WORK/$kind.txt" | median) ms," \
        "Start to surface $(cut -d' ' -f2 "$WORK/$kind.txt" | median) ms (medians of $RUNS)"
done
zip=$(ls build-win/Markora-*-win64.zip 2>/dev/null | head -1)
[ -n "$zip" ] && echo "$(basename "$zip"): $(stat -c %s "$zip") bytes"
