#!/usr/bin/env bash
# The user's waits, precisely: for each screen size a private Xvfb with openbox,
# then bench_latency starts ours and the bare Qt window alternately, several
# fresh starts each, and prints the medians (program start to tool window,
# first and later Start to surface, Done) with the ratios from the same run;
# beside the later Start, the other roads to a frozen screen: `markora
# --toggle` to the running instance and with none running, a start with
# AutoOpen=1, and Start clicked 0.6 s after the tool window shows.
# Usage: bench/latency_figures.sh [BUILD_DIR] [RUNS]   (default build/, 7)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=$(cd "${1:-build}" && pwd)
RUNS=${2:-7}
export MARKORA=${MARKORA:-$BUILD/markora}
PROBE=$BUILD/bench/bench_latency
BARE=$BUILD/bench/bench_bare_window
for f in "$MARKORA" "$PROBE" "$BARE"; do
    [ -x "$f" ] || { echo "build markora, bench_latency and bench_bare_window in $BUILD first" >&2; exit 1; }
done
SIZES=${SIZES:-"1920x1080 3840x2160"}

for size in $SIZES; do
    (
        E2E_W=${size%x*} E2E_H=${size#*x}
        source tests/e2e/lib.sh
        start_x
        set_background
        # A fresh home: no stored settings, the program's first start each time.
        export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" XDG_CONFIG_HOME="$WORK/home/.config"
        mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
        chmod 700 "$XDG_RUNTIME_DIR"
        echo "== $size"
        QT_QPA_PLATFORM=xcb "$PROBE" "$RUNS" "$BARE" "$MARKORA"
    )
done
