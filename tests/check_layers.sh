#!/usr/bin/env bash
# The source folders form a stack: a folder may include its own headers and
# those of the folders below it, never one above it, so no two folders depend
# on each other. Lists every include that breaks this, or names a folder the
# stack does not know, and fails if there is one.
#   tests/check_layers.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# Lowest first; the README and docs/ARCHITECTURE.md show the same order.
stack=(common settings canvas output platform controls dialogs surface palette app)

declare -A rank
for i in "${!stack[@]}"; do rank[${stack[$i]}]=$i; done

faults=0
for folder in "${stack[@]}"; do
    [ -d "$folder" ] || { echo "missing source folder: $folder/"; faults=$((faults + 1)); continue; }
    while IFS= read -r hit; do
        file=${hit%%:*}
        rest=${hit#*:}
        line=${rest%%:*}
        [[ ${rest#*:} =~ \"([^/\"]+)/ ]] || continue
        target=${BASH_REMATCH[1]}
        if [ -z "${rank[$target]+set}" ]; then
            # A quoted include with a path names a folder of the stack; anything
            # else is a folder nobody placed yet.
            echo "$file:$line: includes from $target/, which is not in the stack (${stack[*]})"
            faults=$((faults + 1))
        elif [ "${rank[$target]}" -gt "${rank[$folder]}" ]; then
            echo "$file:$line: $folder/ includes $target/, which is above it (${stack[*]})"
            faults=$((faults + 1))
        fi
    done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' "$folder" || true)
done

if [ "$faults" -gt 0 ]; then
    echo "$faults include(s) against the folder stack"
    exit 1
fi
echo "folder stack holds: ${stack[*]}"
