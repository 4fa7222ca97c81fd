#!/usr/bin/env bash
# Fails, naming each file, when a C++ source differs from the layout in .clang-format.
# Fix with: clang-format -i <files>. Argument: the source tree (default: this one).
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
fmt=${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format)}
if [ -d .git ] || git rev-parse --git-dir >/dev/null 2>&1; then
    mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
else
    mapfile -d '' files < <(find common canvas platform controls output dialogs surface palette \
        tests bench fuzz -name '*.cpp' -print0 -o -name '*.h' -print0)
fi
bad=()
for f in "${files[@]}"; do
    [ -f "$f" ] || continue
    "$fmt" --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
    echo "not formatted as .clang-format says (${fmt}):"
    printf '  %s\n' "${bad[@]}"
    exit 1
fi
echo "all ${#files[@]} C++ files follow .clang-format"
