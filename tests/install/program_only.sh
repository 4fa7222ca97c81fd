#!/usr/bin/env bash
# The README's package steps configure with the tests and benchmarks off: that
# build must need neither GoogleTest nor Google Benchmark (the run command does
# not install them) and its default target must be the program and its
# libraries alone, nothing a package does not hold.
# Usage: program_only.sh CMAKE SOURCE_DIR
set -euo pipefail
cmake=$1 source=$2
work=$(mktemp -d /tmp/markora-program-only.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# CMAKE_DISABLE_FIND_PACKAGE_* stands in for a machine without the test packages.
"$cmake" -S "$source" -B "$work/b" -DMARKORA_TESTS=OFF -DMARKORA_BENCH=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; fail "configure failed"; }
"$cmake" --build "$work/b" --target help >"$work/targets" || fail "no target list"
grep -qx '\.\.\. markora' "$work/targets" || fail "the program is no target"
extra=$(grep -E '^\.\.\. (test_|bench_|markora_test|gtest|gmock)' "$work/targets" || true)
[ -z "$extra" ] || fail "targets beyond the program: $extra"
[ ! -f "$work/b/CTestTestfile.cmake" ] || fail "tests are configured"
echo "the program alone: $(grep -c '^\.\.\. markora' "$work/targets") targets, none a test or benchmark"
