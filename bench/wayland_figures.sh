#!/usr/bin/env bash
# Start to frozen surface in a headless Wayland session (XWayland, the desktop's
# own portal back end), beside the portal's request alone in the same run; on
# sway also grim alone, which xdg-desktop-portal-wlr runs for each request.
# Usage: wayland_figures.sh [ROUNDS] [DESKTOP...]   DESKTOP: sway (default), gnome, kde
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/e2e/wayland_lib.sh
BENCH=${BENCH:-$PWD/build/bench/bench_wayland_freeze}
check_readable_by_user "$BENCH"
ROUNDS=${1:-9}
shift || true
for desktop in "${@:-sway}"; do
    echo "== $desktop"
    case $desktop in
    sway)
        run_in_sway bash -c '
            env -u QT_QPA_PLATFORM "$0" "$1" || exit 1
            times=()
            for _ in $(seq "$1"); do
                t0=$(date +%s%N); grim "$XDG_RUNTIME_DIR/grim.png"; t1=$(date +%s%N)
                times+=($(( (t1 - t0) / 1000000 )))
            done
            sorted=($(printf "%s\n" "${times[@]}" | sort -n))
            echo "grim alone (screen copy + PNG file):         median ${sorted[$(( ${#sorted[@]} / 2 ))]} ms"
        ' "$BENCH" "$ROUNDS"
        ;;
    gnome | kde)
        # The sessions the end-to-end tests use, the screenshot permission granted.
        GK_GRANT=1 bash "tests/e2e/${desktop}_session.sh" env -u QT_QPA_PLATFORM "$BENCH" "$ROUNDS" |
            grep -E '^(rounds|portal|reading|capture|Start|  )'
        ;;
    *)
        echo "unknown desktop $desktop (sway, gnome, kde)" >&2
        exit 2
        ;;
    esac
done
