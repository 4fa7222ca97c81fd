#!/usr/bin/env bash
# The print dialog, the settings dialog, the info box and the message window
# open centred on the screen, frame included, at their first showing as at the
# second, where the X server has them (xwininfo, and the frame the window manager
# announces). Each in a program of its own: the first window a program shows is
# the one whose frame is not known before it is mapped.
# MARKORA names the test program (tests/dialogs/DialogCentringTest.cpp).
source "$(dirname "$0")/lib.sh"
command -v xprop >/dev/null || fail "xprop is missing (package x11-utils)"

start_x
export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" XDG_CONFIG_HOME="$WORK/home/.config"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
for dialog in printDialog settingsDialog infoBox messageWindow; do
    note "$dialog ($E2E_WM)"
    "$MARKORA" "firstAndSecondShowingCentredAlike:$dialog" || fail "$dialog not centred alike"
done
note "PASS"
