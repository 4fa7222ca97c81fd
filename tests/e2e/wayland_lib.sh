# A headless Wayland session for end-to-end tests: sway (pixman renderer, no
# input devices) with XWayland, PipeWire and the desktop portal's Screenshot
# interface, run as an unprivileged user because sway refuses to run as root.
#   run_in_sway [-s WxH] [-b BACKGROUND.png] [-c EXTRA_SWAY_CONFIG_LINE] CMD...
# CMD runs inside the session as that user with WAYLAND_DISPLAY, DISPLAY (XWayland),
# SWAYSOCK and the session bus set; the exit code is CMD's.
set -euo pipefail

WAYLAND_TEST_USER=${WAYLAND_TEST_USER:-markora-wl}

wayland_fail() { echo "FAIL: $*" >&2; exit 1; }

wayland_user() {
    id "$WAYLAND_TEST_USER" >/dev/null 2>&1 || useradd -m "$WAYLAND_TEST_USER" ||
        id "$WAYLAND_TEST_USER" >/dev/null 2>&1 # another test may have made it meanwhile
}

# The program runs as that user: every folder above it must let the user in.
check_readable_by_user() {
    runuser -u "$WAYLAND_TEST_USER" -- test -x "$1" ||
        wayland_fail "$1 is not executable by $WAYLAND_TEST_USER (check the folders' permissions)"
}

run_in_sway() {
    local size=1280x800 bg="" extra="" o OPTIND=1
    while getopts s:b:c: o; do
        case $o in s) size=$OPTARG ;; b) bg=$OPTARG ;; c) extra=$OPTARG ;; *) return 2 ;; esac
    done
    shift $((OPTIND - 1))
    wayland_user
    local rt
    rt=$(mktemp -d /tmp/markora-wl.XXXXXX)
    chmod 700 "$rt"
    chown "$WAYLAND_TEST_USER": "$rt"
    local out="bg #336699 solid_color"
    if [ -n "$bg" ]; then
        cp "$bg" "$rt/bg.png"
        chmod 644 "$rt/bg.png"
        out="bg $rt/bg.png stretch"
    fi
    printf 'output HEADLESS-1 resolution %s %s\nxwayland enable\n%s\n' "$size" "$out" "$extra" >"$rt/sway.conf"
    # The document portal, which the desktop portal starts on the bus, mounts a
    # FUSE file system at doc/ in the runtime folder. These tests hand over no
    # documents: a service file ranked above the system's keeps it from starting.
    mkdir -p "$rt/data/dbus-1/services"
    printf '[D-BUS Service]\nName=org.freedesktop.portal.Documents\nExec=/bin/false\n' \
        >"$rt/data/dbus-1/services/org.freedesktop.portal.Documents.service"
    chown -R "$WAYLAND_TEST_USER": "$rt/data"
    cat >"$rt/session.sh" <<'INNER'
#!/bin/bash
set -u
export XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland
export WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1
sway -c "$XDG_RUNTIME_DIR/sway.conf" >"$XDG_RUNTIME_DIR/sway.log" 2>&1 & P1=$!
# the socket's name: wayland-0 unless another compositor of this user holds it
for _ in $(seq 150); do
    s=$(ls "$XDG_RUNTIME_DIR" | grep -m1 '^wayland-[0-9]*$') && break; sleep 0.1; done
[ -n "${s:-}" ] || { echo "sway did not start:"; cat "$XDG_RUNTIME_DIR/sway.log"; exit 1; } >&2
export WAYLAND_DISPLAY=$s SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*)
pipewire >/dev/null 2>&1 & P2=$!                   # the wlr portal back end exits without it
for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.1; done
dbus-update-activation-environment WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_TYPE SWAYSOCK
/usr/libexec/xdg-desktop-portal-wlr >/dev/null 2>&1 & P3=$!
# the portal exports Screenshot only with a back end that offers Access (gtk)
/usr/libexec/xdg-desktop-portal -r >/dev/null 2>&1 & P4=$!
for _ in $(seq 150); do
    gdbus introspect --session -d org.freedesktop.portal.Desktop -o /org/freedesktop/portal/desktop 2>/dev/null |
        grep -q portal.Screenshot && break; sleep 0.1; done
swaymsg exec 'echo $DISPLAY > $XDG_RUNTIME_DIR/display' >/dev/null
for _ in $(seq 100); do [ -s "$XDG_RUNTIME_DIR/display" ] && break; sleep 0.1; done
export DISPLAY=$(cat "$XDG_RUNTIME_DIR/display")
"$@"; rc=$?
kill $P4 $P3 $P2 2>/dev/null; swaymsg exit >/dev/null 2>&1; wait $P1 2>/dev/null
exit $rc
INNER
    chmod 755 "$rt/session.sh"
    local rc=0
    runuser -u "$WAYLAND_TEST_USER" -- env -i PATH=/usr/bin:/bin \
        HOME="$(getent passwd "$WAYLAND_TEST_USER" | cut -d: -f6)" XDG_RUNTIME_DIR="$rt" \
        XDG_DATA_HOME="$rt/data" dbus-run-session -- "$rt/session.sh" "$@" || rc=$?
    # Whatever the session left mounted in its runtime folder (a document portal
    # started all the same) is unmounted first: a mount point cannot be removed,
    # and the test's result is its checks' result, not the clean-up's.
    local m
    for m in $(awk -v rt="$rt/" 'index($2, rt) == 1 {print $2}' /proc/mounts | sort -r); do
        fusermount3 -u -z "$m" 2>/dev/null || fusermount -u -z "$m" 2>/dev/null ||
            umount -l "$m" 2>/dev/null || echo "could not unmount $m" >&2
    done
    rm -rf "$rt" || echo "could not remove $rt" >&2
    return $rc
}
