#!/usr/bin/env bash
# Builds the Debian package with CPack and checks it as a distribution would:
# the validators of its desktop entry and AppStream data, lintian, the
# dependencies dpkg-shlibdeps found, that it holds exactly what `cmake
# --install` lays out, and that the program unpacked from it answers and finds
# its help. With START_UNDER_X=1 the unpacked program is also started under Xvfb.
# Usage: package.sh CMAKE CPACK BUILD_DIR SOURCE_DIR
set -euo pipefail
cmake=$1 cpack=$2 build=$3 source=$4
work=$(mktemp -d /tmp/markora-package.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cpack" -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/out/markora_*.deb)
echo "package: $(basename "$deb")"

root=$work/root
dpkg-deb -x "$deb" "$root"
prog=$root/usr/bin/markora

# What the package holds is what an install lays out, byte for byte (the
# package strips the program, so the install does too).
"$cmake" --install "$build" --prefix "$work/installed" --strip >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install failed"; }
listing() { (cd "$1" && find . -type f -o -type l | LC_ALL=C sort); }
diff <(listing "$root/usr") <(listing "$work/installed") >"$work/diff" ||
    { cat "$work/diff" >&2; fail "package and install differ in their files"; }
while read -r f; do
    cmp -s "$root/usr/$f" "$work/installed/$f" || fail "$f differs between package and install"
done < <(listing "$work/installed")

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libjpeg62-turbo zlib1g libc6; do
    grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

# apt would install it here: every dependency is one it can satisfy.
apt-get install --simulate "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "apt cannot install the package"; }

desktop-file-validate "$root/usr/share/applications/markora.desktop" ||
    fail "desktop-file-validate rejects the entry"
metainfo=$(ls "$root"/usr/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo"
# The screenshots are the pictures of docs/, named by their path there.
grep -o '<image>[^<]*</image>' "$metainfo" | sed 's/<[^>]*>//g' | while read -r url; do
    [ -f "$source/${url#https://www.velmonta.example/markora/}" ] ||
        fail "screenshot $url is no picture in docs/"
done

lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
grep -v 'running with root privileges' "$work/lintian.log" || true
grep -q '^E:' "$work/lintian.log" && fail "lintian reports errors"

# The manual page reads without complaint.
man --warnings -l "$root/usr/share/man/man1/markora.1.gz" 2>"$work/man.err" >/dev/null
[ ! -s "$work/man.err" ] || { cat "$work/man.err" >&2; fail "the manual page has faults"; }

version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prog" --version)
[[ "$version" =~ ^Markora\ [0-9] ]] || fail "--version said '$version'"
help=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prog" --help)
document=$(sed -n 's/^Help document: //p' <<<"$help")
[ "$document" = "$root/usr/share/markora/Hilfe/hilfe-en.html" ] ||
    fail "the unpacked program looks for its help at '$document'"
[ -f "$document" ] || fail "no help document at $document"

if [ "${START_UNDER_X:-0}" = 1 ]; then
    MARKORA=$prog
    source "$(dirname "$0")/../e2e/lib.sh"
    trap 'cleanup; rm -rf "$work"' EXIT
    start_x
    start_markora
    note "the unpacked program shows its tool window"
fi
echo "package checked"
