#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest: the plain
# and widget tests also under AddressSanitizer and UndefinedBehaviorSanitizer (in
# build-asan/), the plain tests of the Windows build under Wine (build-win/),
# then the whole suite, ending with CTest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh all
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARKORA_TESTS=ON -DMARKORA_BENCH=ON >/dev/null
cmake --build build -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DMARKORA_SANITIZE=ON -DMARKORA_TESTS=ON -DMARKORA_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
echo "== sanitizer run (plain and widget tests)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan -L 'plain|widget' -j"$jobs" --output-on-failure

./scripts/fuzz.sh
# The Windows build's plain tests under Wine; a first run also builds Qt for
# Windows into its cache outside the repository (scripts/win-deps.sh).
./scripts/win-test.sh
echo "== full run"
ctest --test-dir build -j"$jobs" --output-on-failure
