# Sourced first by a test that reads the program's texts over AT-SPI: runs the
# test again under a private session bus for the accessibility registry, gone
# with the test.
if [ -z "${MARKORA_A11Y_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "SKIPPED: dbus-run-session is missing (package dbus)"; exit 77; }
    export MARKORA_A11Y_BUS=1
    # The accessibility bus listens in the runtime folder (in ~/.cache without
    # one), at a name that only the display tells apart: tests of one user
    # running side by side would share one bus, and the first to end would take
    # it from the others. A runtime folder of this test's own keeps it private.
    MARKORA_A11Y_RUNTIME=$(mktemp -d /tmp/markora-a11y.XXXXXX)
    trap 'rm -rf "$MARKORA_A11Y_RUNTIME"' EXIT
    rc=0
    XDG_RUNTIME_DIR=$MARKORA_A11Y_RUNTIME dbus-run-session -- bash "$0" "$@" \
        2> >(grep -v '^dbus-daemon' >&2) || rc=$?
    exit $rc
fi
