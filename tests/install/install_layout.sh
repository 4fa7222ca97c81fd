#!/usr/bin/env bash
# Installs the build tree into a temporary prefix and checks what a desktop and
# the program itself expect to find there.
# Usage: install_layout.sh CMAKE BUILD_DIR SOURCE_DIR
set -euo pipefail
cmake=$1 build=$2 source=$3
prefix=$(mktemp -d /tmp/markora-install.XXXXXX)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 ||
    { cat "$prefix.log" >&2; rm -f "$prefix.log"; fail "cmake --install failed"; }
rm -f "$prefix.log"

[ -x "$prefix/bin/markora" ] || fail "bin/markora missing or not executable"

# The program looks for its help at <its folder>/../share/markora/Hilfe; every
# help document must arrive there unchanged.
help="$prefix/bin/../share/markora/Hilfe"
[ -f "$help/hilfe-en.html" ] || fail "help document not where the program looks"
(cd "$source/Hilfe" && find . -type f) | while read -r f; do
    cmp -s "$source/Hilfe/$f" "$help/$f" || fail "help file $f differs or is missing"
done

entry="$prefix/share/applications/markora.desktop"
[ -f "$entry" ] || fail "desktop entry missing"
# A key of the main group; the desktop actions' groups follow it.
key() { sed -n '/^\[Desktop Entry\]/,/^\[/p' "$entry" | sed -n "s/^$1=//p"; }
[ "$(sed -n 1p "$entry")" = "[Desktop Entry]" ] || fail "desktop entry has no group header first"
[ "$(key Type)" = Application ] || fail "Type is not Application"
[ "$(key Name)" = Markora ] || fail "Name is '$(key Name)'"
[ -n "$(key Comment)" ] || fail "no Comment"
[ "$(key Categories)" = "Graphics;2DGraphics;RasterGraphics;" ] || fail "Categories are '$(key Categories)'"
# Exec and Icon name files the install put in place, or the menu shows a
# broken entry.
[ -x "$prefix/bin/$(key Exec)" ] || fail "Exec=$(key Exec) is not the installed program"
icon="$prefix/share/icons/hicolor/scalable/apps/$(key Icon).svg"
[ -f "$icon" ] || fail "no scalable icon named $(key Icon)"
grep -q '<svg' "$icon" || fail "the scalable icon is no SVG"
png="$prefix/share/icons/hicolor/48x48/apps/$(key Icon).png"
[ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "no 48x48 PNG icon"
# The action a menu or dock offers beside the program: the same --toggle a
# desktop binds to a key.
grep -q "^Actions=freeze;" "$entry" || fail "no freeze action"
action=$(sed -n '/^\[Desktop Action freeze\]/,/^\[/p' "$entry")
grep -qx "Name=Freeze screen" <<<"$action" || fail "the action is not named 'Freeze screen'"
grep -qx "Exec=markora --toggle" <<<"$action" || fail "the action does not run markora --toggle"
[ -f "$prefix/share/man/man1/markora.1.gz" ] || fail "no manual page"
if command -v desktop-file-validate >/dev/null; then
    out=$(desktop-file-validate "$entry") || fail "desktop-file-validate rejects the entry: $out"
    # Its hints (two main categories, say) make a menu file the entry twice.
    [ -z "$out" ] || fail "desktop-file-validate has remarks: $out"
fi
echo "installed layout complete in $prefix"
