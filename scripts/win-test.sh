#!/usr/bin/env bash
# The Windows build and its tests: makes the toolchain and the Windows
# libraries if missing (scripts/win-deps.sh; Qt takes some 22 minutes of
# processor time the first time), cross-builds build-win/ and runs its tests
# under Wine through CTest, in the build folder's own Wine prefix. No X display
# is needed: the plain and widget tests draw on Qt's offscreen platform,
# those of the capture, the session's end and the toolbar start an Xvfb of
# their own (tests/platform/windows/wine-desktop.in, toolbar_in_front.sh), and
# the end-to-end ones (label e2e_win) start their own Xvfb and openbox and compare
# what the program saves with the Linux build's program (build/markora, built
# here too). build-win/Markora-<version>-win64.zip is the zip
# for Windows users.
# MARKORA_WIN_JOBS sets the parallelism (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/win-deps.sh
jobs=${MARKORA_WIN_JOBS:-$(nproc)}

cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
    -DMARKORA_WIN_DEPS="$(./scripts/win-deps.sh prefix)" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARKORA_TESTS=ON -DMARKORA_BENCH=OFF >/dev/null
cmake --build build-win -j"$jobs"
# The Linux program the saved files are compared with, up to date with the
# sources (quick when it is).
if [ ! -f build/CMakeCache.txt ]; then
    ./scripts/deps.sh run
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARKORA_TESTS=ON -DMARKORA_BENCH=ON >/dev/null
fi
cmake --build build -j"$jobs" --target markora
echo "== Windows run (plain and end-to-end tests under Wine)"
# One Wine server and the prefix's services for the whole run, started here
# with nowhere to write: a test that started them itself would hand them
# CTest's output pipes, and a server that ends between two tests, as it does a
# few seconds after its last program, may take the next test's start with it
# (seen as a test gone with no output, under load). It also saves each test the
# services' start.
export WINEPREFIX=$PWD/build-win/wineprefix WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null || true' EXIT
wineserver -p </dev/null >/dev/null 2>&1
build-win/wine-run wineboot </dev/null >/dev/null 2>&1
ctest --test-dir build-win -j"$jobs" --output-on-failure
