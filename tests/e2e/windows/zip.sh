#!/usr/bin/env bash
# The zip a Windows user gets: unpacked into an empty folder, away from the
# build, in a fresh prefix, the program starts from there and shows its tool
# window; it holds the help beside the program.
MARKORA_ZIP=${MARKORA_ZIP:?the zip}
UNPACKED=$(mktemp -d /tmp/markora-zip.XXXXXX)
MARKORA=$UNPACKED/$(basename "$MARKORA_ZIP" .zip)/markora.exe
source "$(dirname "$0")/wine_lib.sh"
trap 'rm -rf "$UNPACKED"; wine_cleanup' EXIT

(cd "$UNPACKED" && cmake -E tar xf "$MARKORA_ZIP") || fail "could not unpack $MARKORA_ZIP"
[ -f "$MARKORA" ] || fail "no $(basename "$MARKORA") in the zip's folder: $(ls "$UNPACKED")"
for f in Hilfe/hilfe-en.html platforms/qwindows.dll styles/qwindowsvistastyle.dll; do
    [ -f "$(dirname "$MARKORA")/$f" ] || fail "the zip lacks $f"
done

start_x
set_background
start_wine
start_markora
read -r x y < <(window_origin "$(tool_window_id)")
note "tool window at $x,$y"
note PASS
