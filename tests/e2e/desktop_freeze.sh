#!/usr/bin/env bash
# On headless GNOME Shell and KWin sessions (XWayland, each desktop's own portal
# back end): F9 works as soon as the tool window appears, with no activation by
# the test; the freeze shows the screen as it was at Start while the live
# background changes beneath; a pen stroke lands where drawn, Copy hands out the
# frozen size with the stroke, Undo takes it back, Done brings the live screen
# back with the program still running.
#   E2E_DESKTOP=gnome|kde
#   E2E_FIRST_USE=allow|deny   GNOME's question at the first Start, answered so;
#                              deny: the error box, no surface, the tool window back
# Exit 77 (skipped) only where the desktop is not installed.
source "$(dirname "$0")/wayland_lib.sh"
MARKORA=${MARKORA:?path to the markora binary}
DESKTOP=${E2E_DESKTOP:?gnome or kde}
FIRST_USE=${E2E_FIRST_USE:-}
HERE=$(cd "$(dirname "$0")" && pwd)

wayland_user
check_readable_by_user "$MARKORA"
runuser -u "$WAYLAND_TEST_USER" -- test -r "$HERE/desktop_freeze_inner.sh" ||
    wayland_fail "$HERE is not readable by $WAYLAND_TEST_USER"
GRANT=1
[ -z "$FIRST_USE" ] || GRANT=0
GK_GRANT=$GRANT bash "$HERE/${DESKTOP}_session.sh" env MARKORA="$MARKORA" DESKTOP="$DESKTOP" \
    FIRST_USE="$FIRST_USE" bash "$HERE/desktop_freeze_inner.sh"
