#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/, with clang++, in build-fuzz/) and runs each
# for a bounded time from its seed corpus in fuzz/corpus/<target>/. New inputs go
# to a scratch folder, so the committed seeds stay small; a crash or failed check
# leaves its input in build-fuzz/artifacts/ and makes the script fail.
#   FUZZ_SECONDS=600 ./scripts/fuzz.sh           longer runs, every target
#   ./scripts/fuzz.sh encoders number_text       only these targets
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(number_text settings_mapping settings_ini encoders portal_picture)

# Seconds for each target in the bounded run (about 100 s in all): the slow ones,
# which encode and decode pictures or go through a file, get more.
default_seconds() {
    case "$1" in
    number_text) echo 20 ;;
    settings_mapping) echo 10 ;;
    settings_ini) echo 20 ;;
    encoders) echo 30 ;;
    portal_picture) echo 20 ;;
    esac
}

cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)" >/dev/null

mkdir -p build-fuzz/artifacts
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failed=()
for t in "${targets[@]}"; do
    secs=${seconds:-$(default_seconds "$t")}
    extra=()
    [ -f "fuzz/$t.dict" ] && extra+=(-dict="fuzz/$t.dict")
    mkdir -p "$scratch/$t"
    echo "== fuzz $t (${secs} s)"
    if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "build-fuzz/fuzz_$t" -max_total_time="$secs" -timeout=20 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$t-" "${extra[@]}" \
        "$scratch/$t" "fuzz/corpus/$t" >"$scratch/$t.log" 2>&1; then
        grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|DONE' "$scratch/$t.log" || true
    else
        tail -n 60 "$scratch/$t.log"
        failed+=("$t")
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing failed: ${failed[*]} (inputs in build-fuzz/artifacts/)" >&2
    exit 1
fi
