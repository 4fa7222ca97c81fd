#!/usr/bin/env bash
# On a real headless Wayland session (sway with XWayland and the desktop portal):
# the program, started without a platform chosen, freezes the screen as it is
# (not black) on a surface covering the output, with the tool window above it;
# a pen stroke lands where drawn and Undo takes it back (under XWayland), Copy
# hands out the annotated picture, Done brings back the live screen; without a
# portal Start shows the error box.
source "$(dirname "$0")/wayland_lib.sh"
MARKORA=${MARKORA:?path to the markora binary}

WORK=$(mktemp -d /tmp/markora-e2e-wl.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
wayland_user
chown "$WAYLAND_TEST_USER": "$WORK"
check_readable_by_user "$MARKORA"
# Known and different everywhere: a gradient with a block, so a wrong crop or a
# black picture cannot pass.
convert -size 1280x800 gradient:'#204080'-'#e0c040' -fill '#c03030' -draw 'rectangle 100,100 300,250' \
    "$WORK/bg.png"
chmod 644 "$WORK/bg.png"
run_in_sway -b "$WORK/bg.png" env MARKORA="$MARKORA" WORK="$WORK" E2E_QT_PLATFORM="${E2E_QT_PLATFORM:-}" \
    bash "$(cd "$(dirname "$0")" && pwd)/wayland_freeze_inner.sh"
