#!/usr/bin/env bash
# The Windows program's waits under Wine beside the Linux program's, on one
# Xvfb with openbox in the same run: bench_wine_latency starts the two by
# turns, clicks Start through XTest and reads the windows' map state at 0.5 ms
# steps, as bench/latency_figures.sh does for Linux; program start to the tool
# window viewable, and a click on Start to the surface viewable (the first and
# one after Done, each with its parts), each the median of RUNS fresh starts.
# The Wine server is started persistent, as the first Windows program of a
# session leaves it with the prefix's services running; the very first start,
# which brings the services up, is printed apart, and each later one waits
# until Wine's explorer.exe has ended after the previous program, as for a
# user who starts the program on its own. With build-win/bench_bare_window.exe
# (build-win configured with -DMARKORA_BENCH=ON), a bare Qt window under Wine
# is started by turns as well, the reference for the start under Wine. Also
# the zip's and markora.exe's sizes.
# Usage: bench/wine_figures.sh [RUNS]   (default 7; build/ with its benchmarks
# and build-win/ built)
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-7}
# The first of bench/latency_figures.sh's screen sizes.
export E2E_W=${E2E_W:-1920} E2E_H=${E2E_H:-1080}
LINUX=$PWD/build/markora
PROBE=$PWD/build/bench/bench_wine_latency
export MARKORA=$PWD/build-win/markora.exe MARKORA_WINE=/usr/lib/wine/wine64
export E2E_WIN_TEMPLATE=$PWD/build-win/e2e-wineprefix
for f in "$LINUX" "$PROBE" "$MARKORA"; do [ -x "$f" ] || { echo "build $f first" >&2; exit 1; }; done
[ -f "$E2E_WIN_TEMPLATE/.made" ] || tests/e2e/windows/make_prefix.sh "$E2E_WIN_TEMPLATE"
source tests/e2e/windows/wine_lib.sh
start_x
set_background
start_wine
export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" XDG_CONFIG_HOME="$WORK/home/.config"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Each start is a program's first: no stored settings on either side.
export BENCH_RESET_LINUX="rm -rf '$XDG_CONFIG_HOME/Velmonta'"
export BENCH_RESET_WINE="'$MARKORA_WINE' 'C:\\windows\\system32\\reg.exe' delete \
    'HKCU\\Software\\Velmonta\\Markora' /f </dev/null >/dev/null 2>&1; true"
BARE=$PWD/build-win/bench_bare_window.exe
[ -x "$BARE" ] || BARE=""
"$PROBE" "$RUNS" "$LINUX" "$MARKORA_WINE" "$MARKORA" $BARE
zip=$(ls build-win/Markora-*-win64.zip 2>/dev/null | head -1)
[ -n "$zip" ] && echo "$(basename "$zip"): $(stat -c %s "$zip") bytes"
echo "markora.exe: $(stat -c %s "$MARKORA") bytes"
