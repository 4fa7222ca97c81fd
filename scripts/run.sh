#!/usr/bin/env bash
# Installs what building and running need (not what the tests add), builds the
# program alone into build/ and starts build/markora.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh run
# Tests and benchmarks off: their libraries are test packages, not installed here.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARKORA_TESTS=OFF -DMARKORA_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target markora
exec ./build/markora
