# Sourced first by a test that reads the program's texts over AT-SPI: runs the
# test again under a private session bus for the accessibility registry, gone
# with the test.
if [ -z "${MARKORA_A11Y_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "SKIPPED: dbus-run-session is missing (package dbus)"; exit 77; }
    export MARKORA_A11Y_BUS=1
    exec dbus-run-session -- bash "$0" "$@" 2> >(grep -v '^dbus-daemon' >&2)
fi
