# Shared helpers of the end-to-end tests: a private X server (Xvfb), an optional
# window manager, a fresh home for the program, and pixel reads from screenshots.
set -euo pipefail

E2E_WM=${E2E_WM:-openbox}
E2E_W=${E2E_W:-1280}
E2E_H=${E2E_H:-800}
MARKORA=${MARKORA:?path to the markora binary}
WORK=$(mktemp -d /tmp/markora-e2e.XXXXXX)
PIDS=()

fail() {
    echo "FAIL: $*" >&2
    # What the test's screen showed, for a failure that comes only now and then:
    # kept after the clean-up, which removes the work folder.
    if [ -n "${DISPLAY:-}" ] && [ -n "${E2E_DISPLAY_STARTED:-}" ]; then
        local keep
        if keep=$(mktemp -d /tmp/markora-e2e-failed.XXXXXX); then
            import -window root "$keep/screen.png" >/dev/null 2>&1 || true
            xwininfo -root -tree >"$keep/windows.txt" 2>&1 || true
            xdotool getmouselocation >"$keep/pointer.txt" 2>&1 || true
            # why the last read of the texts over the accessibility bus fell short
            cp "$WORK/accessible_texts.err" "$keep/" 2>/dev/null || true
            echo "FAIL: the screen, the window tree and the pointer are kept in $keep" >&2
        fi
    fi
    exit 1
}
note() { echo "-- $*"; }

cleanup() {
    # politely first: an X server ended with SIGKILL leaves its lock file behind
    local p
    for p in "${PIDS[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
    for _ in $(seq 20); do
        local alive=0
        for p in "${PIDS[@]}"; do kill -0 "$p" 2>/dev/null && alive=1; done
        [ $alive = 0 ] && break
        sleep 0.1
    done
    for p in "${PIDS[@]}"; do kill -9 "$p" 2>/dev/null || true; done
    rm -rf "$WORK"
}
trap cleanup EXIT

start_x() {
    # -displayfd: the server picks a free display number itself and tells it, so
    # tests running side by side never race for one.
    # -noreset: the root window must keep its picture when a client disconnects.
    # shellcheck disable=SC2086
    Xvfb -displayfd 3 -screen 0 ${E2E_W}x${E2E_H}x24 -nolisten tcp -noreset ${E2E_XVFB_ARGS:-} \
        3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    PIDS+=($!)
    disown
    local n=""
    for _ in $(seq 100); do
        n=$(cat "$WORK/display" 2>/dev/null || true)
        [ -n "$n" ] && break
        sleep 0.1
    done
    [ -n "$n" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    export DISPLAY=:$n
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not answer"
    E2E_DISPLAY_STARTED=1
    if [ "$E2E_WM" = openbox ]; then
        openbox >"$WORK/wm.log" 2>&1 &
        PIDS+=($!)
        disown
        sleep 0.5
    fi
}

# A known picture on the root window: a gradient, so every pixel tells its place.
set_background() {
    convert -size ${E2E_W}x${E2E_H} gradient:'#204080'-'#e0c040' "$WORK/bg.png"
    display -window root "$WORK/bg.png" >/dev/null 2>&1 || true
    sleep 0.3
}

# start_markora [READY]: starts the program with a fresh home and waits until
# READY (a function; by default tool_window_id) finds its tool window.
start_markora() {
    export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" XDG_CONFIG_HOME="$WORK/home/.config"
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    "$MARKORA" >"$WORK/markora.log" 2>&1 &
    MARKORA_PID=$!
    PIDS+=($MARKORA_PID)
    disown
    wait_for "tool window" "${1:-tool_window_id}"
}

# wait_for DESCRIPTION COMMAND...: retries the command for up to 10 s.
wait_for() {
    local what=$1
    shift
    for _ in $(seq 100); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    fail "timed out waiting for $what"
}

# The program's windows by their size: the tool window is 52 pixels wide.
window_of_width() {
    local pid=$1 width=$2 id ids err try
    # A window that closes while xdotool walks the tree (a tooltip, the text box)
    # ends xdotool with an X error: ask again rather than report "no window".
    for try in 1 2 3 4 5; do
        err=$(mktemp)
        ids=$(xdotool search --all --onlyvisible --pid "$pid" 2>"$err") || true
        if grep -q 'X Error\|BadWindow' "$err"; then rm -f "$err"; sleep 0.05; continue; fi
        rm -f "$err"
        break
    done
    for id in $ids; do
        if xwininfo -id "$id" 2>/dev/null | grep -q "Width: $width\$"; then echo "$id"; return 0; fi
    done
    return 1
}
tool_window_id() { window_of_width "$MARKORA_PID" 52; }
surface_id() { window_of_width "$MARKORA_PID" "$E2E_W"; }
no_surface() { ! surface_id; }

# Client area's top-left corner on the screen (xwininfo is exact under a WM).
window_origin() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}'
}

click_start_done() {
    local id x y
    id=$(tool_window_id) || fail "no tool window"
    read -r x y < <(window_origin "$id")
    xdotool mousemove $((x + 26)) $((y + 11)) click 1
}

screenshot() { import -window root "$1"; }

# pixel FILE X Y -> "RRGGBB"
pixel() {
    convert "$1" -crop 1x1+$2+$3 -depth 8 txt:- | awk 'NR==2{print substr($3,2,6)}'
}

expect_pixel() {
    local file=$1 x=$2 y=$3 want=$4 got
    got=$(pixel "$file" "$x" "$y")
    [ "${got^^}" = "${want^^}" ] || fail "pixel ($x,$y) is $got, expected $want ($5)"
}

# expect_same_left_of_tool_window SHOT REFERENCE WHAT: the two screenshots are
# equal pixel for pixel left of the tool window (which sits at the top right).
expect_same_left_of_tool_window() {
    local left="$((E2E_W - 200))x${E2E_H}+0+0" differing
    convert "$2" -crop "$left" +repage "$WORK/reference-left.png"
    convert "$1" -crop "$left" +repage "$WORK/shot-left.png"
    differing=$(compare -metric AE "$WORK/reference-left.png" "$WORK/shot-left.png" null: 2>&1) || true
    [ "$differing" = 0 ] || fail "$differing pixels differ ($3)"
}

# The colour of a pixel after AND with pure red: red kept, green and blue gone.
and_red() { printf '%s0000' "${1:0:2}"; }

# start_refused: starts the program once more, as a second instance that must
# only show its message; REFUSED_PID is its process.
start_refused() {
    "$MARKORA" >"$WORK/refused.log" 2>&1 &
    REFUSED_PID=$!
    PIDS+=($REFUSED_PID)
    disown
}
# refused_message: the second instance's message box, a window named like the
# tool window but not 52 pixels wide.
refused_message() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$REFUSED_PID" --name '^Markora$'); do
        xwininfo -id "$id" | grep -q 'Width: 52$' || { echo "$id"; return 0; }
    done
    return 1
}
# confirm_refused WHAT: OK on the message (it has the focus: a click into the box,
# then Return), and the second instance must end.
confirm_refused() {
    local box bx by
    sleep 0.5
    box=$(refused_message)
    read -r bx by < <(window_origin "$box")
    xdotool mousemove $((bx + 20)) $((by + 10)) click 1
    sleep 0.3
    xdotool key Return
    for _ in $(seq 100); do kill -0 "$REFUSED_PID" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$REFUSED_PID" 2>/dev/null && fail "$1 did not end after its message"
    return 0
}
