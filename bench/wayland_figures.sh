#!/usr/bin/env bash
# Start to frozen surface on a headless sway session (XWayland, desktop portal),
# beside the portal's request alone and grim (which xdg-desktop-portal-wlr runs
# for each request) alone, in the same run. Usage: wayland_figures.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/e2e/wayland_lib.sh
BENCH=${BENCH:-$PWD/build/bench/bench_wayland_freeze}
check_readable_by_user "$BENCH"
run_in_sway bash -c '
    env -u QT_QPA_PLATFORM "$0" "$1" || exit 1
    times=()
    for _ in $(seq "$1"); do
        t0=$(date +%s%N); grim "$XDG_RUNTIME_DIR/grim.png"; t1=$(date +%s%N)
        times+=($(( (t1 - t0) / 1000000 )))
    done
    sorted=($(printf "%s\n" "${times[@]}" | sort -n))
    echo "grim alone (screen copy + PNG file):         median ${sorted[$(( ${#sorted[@]} / 2 ))]} ms"
' "$BENCH" "${1:-9}"
