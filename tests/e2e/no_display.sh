#!/usr/bin/env bash
# The real program where no desktop is: one clear line and exit 1, never Qt's
# abort; --help and --version answer there, a wrong option gets exit 2.
set -euo pipefail
MARKORA=${MARKORA:?path to the markora binary}
WORK=$(mktemp -d /tmp/markora-nodisplay.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
mkdir -m 700 "$WORK/run"
# run EXPECTED_RC ARGS...: the program with no display at all; its output in
# $WORK/out and $WORK/err.
run() {
    local want=$1 rc=0
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM \
        XDG_RUNTIME_DIR="$WORK/run" HOME="$WORK" \
        timeout 20 "$MARKORA" "$@" >"$WORK/out" 2>"$WORK/err" || rc=$?
    [ "$rc" = "$want" ] || fail "markora $* exited $rc, expected $want; stderr: $(cat "$WORK/err")"
}
one_line() { [ "$(wc -l <"$WORK/err")" = 1 ] || fail "stderr is not one line: $(cat "$WORK/err")"; }

for args in "" "--toggle"; do
    # shellcheck disable=SC2086
    run 1 $args
    one_line
    grep -q "no X display reachable (DISPLAY is not set)" "$WORK/err" || fail "X not named: $(cat "$WORK/err")"
    grep -q "no Wayland display reachable" "$WORK/err" || fail "Wayland not named: $(cat "$WORK/err")"
    [ ! -s "$WORK/out" ] || fail "printed on stdout: $(cat "$WORK/out")"
done
# A DISPLAY that leads nowhere is named as such.
rc=0
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:987 XDG_RUNTIME_DIR="$WORK/run" \
    timeout 20 "$MARKORA" 2>"$WORK/err" || rc=$?
[ "$rc" = 1 ] || fail "with a dead DISPLAY the exit code is $rc"
grep -q "DISPLAY=:987" "$WORK/err" || fail "the dead DISPLAY is not named: $(cat "$WORK/err")"

run 0 --version
grep -qx "Markora [0-9].*" "$WORK/out" || fail "--version printed '$(cat "$WORK/out")'"
run 0 --help
grep -q -- "--toggle" "$WORK/out" || fail "--help does not show --toggle"
run 2 --no-such-option
one_line
grep -q "no-such-option" "$WORK/err" || fail "the unknown option is not named"
run 2 some-file.png
one_line
echo "PASS"
