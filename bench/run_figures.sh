#!/usr/bin/env bash
# The README's capture, start-up and memory figures in one table: for 1920x1080
# and 3840x2160 under Xvfb, bench_capture (ours beside raw XShm and Qt's grab)
# and freeze_figures.sh (program start, Start to surface, memory after a
# freeze), plus what the resident memory after the freeze is made of.
# The start-up and Start figures here are polled every 100 ms; for precise ones
# (half-millisecond steps, beside a bare Qt window) see latency_figures.sh.
# Usage: bench/run_figures.sh [BUILD_DIR]   (default build/)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=$(cd "${1:-build}" && pwd)
export MARKORA=${MARKORA:-$BUILD/markora}
BENCH=$BUILD/bench/bench_capture
[ -x "$MARKORA" ] && [ -x "$BENCH" ] || { echo "build markora and bench_capture in $BUILD first" >&2; exit 1; }
SIZES=${SIZES:-"1920x1080 3840x2160"}

# One private X server per size; lib.sh's cleanup ends it with the subshell.
capture_and_memory() (
    E2E_W=${1%x*} E2E_H=${1#*x}
    source tests/e2e/lib.sh
    start_x
    set_background
    QT_QPA_PLATFORM=xcb "$BENCH" 40
    start_markora
    # The first freeze's memory is prepared 250 ms after the start; a user
    # reaches for Start later than that, and so does this.
    sleep 1.5
    click_start_done
    wait_for "drawing surface" surface_id
    sleep 0.5
    # Anonymous memory is the program's own pictures; shared memory is the
    # capture segment and the X backing stores; file is the mapped libraries.
    awk '/^(VmHWM|RssAnon|RssShmem|RssFile):/ {printf "%s %d MB\n", $1, $2 / 1024}' /proc/$MARKORA_PID/status
)

declare -A row
for size in $SIZES; do
    out=$(capture_and_memory "$size")
    frz=$(bench/freeze_figures.sh "$size")
    echo "== $size"; echo "$out"; echo "$frz"
    num() { sed -n "s/^$1 *\([0-9.]*\) ms.*/\1/p" <<<"$out"; }
    row[$size,ours]=$(num 'ours: capture (XShm into kept segment)')
    row[$size,copy]=$(num 'ours: picture made from it')
    row[$size,raw]=$(num 'raw XShmGetImage (kept segment)')
    row[$size,qt]=$(num 'Qt grabWindow(0) + toImage()')
    row[$size,ratio]=$(sed -n 's/^capture \/ raw XShm: \([0-9.]*x\).*/\1/p' <<<"$out")
    row[$size,start]=$(sed -n 's/^program start to tool window shown: \([0-9]*\) ms.*/\1/p' <<<"$frz")
    row[$size,surface]=$(sed -n 's/^Start click to surface mapped: first \([0-9]*\) ms, second \([0-9]*\) ms.*/\1 \/ \2/p' <<<"$frz")
    row[$size,peak]=$(sed -n 's/.*peak \([0-9.]*\) MB.*/\1/p' <<<"$frz")
    row[$size,mem]=$(grep -E '^(RssAnon|RssShmem|RssFile):' <<<"$out" | paste -sd, | sed 's/,/, /g')
done

echo
echo "| screen | capture | picture made | raw XShm | Qt grab | capture / raw | start to tool window | Start to surface (first / later) | peak RSS | resident after the freeze |"
echo "|---|---|---|---|---|---|---|---|---|---|"
for size in $SIZES; do
    printf '| %s | %s ms | %s ms | %s ms | %s ms | %s | %s ms | %s ms | %.0f MB | %s |\n' "$size" \
        "${row[$size,ours]}" "${row[$size,copy]}" "${row[$size,raw]}" "${row[$size,qt]}" "${row[$size,ratio]}" \
        "${row[$size,start]}" "${row[$size,surface]}" "${row[$size,peak]}" "${row[$size,mem]}"
done
