# The end-to-end helpers for the Windows program under Wine, over lib.sh's
# Xvfb, window manager and screenshots: a Wine prefix of the test's own (a
# copy of the run's template, which make_prefix.sh made once), its own Wine
# server, and the program started through Wine. Sourced instead of lib.sh.
#   MARKORA          the Windows program (a .exe in a folder with its DLLs)
#   MARKORA_WINE     Wine's loader (wine64)
#   E2E_WIN_TEMPLATE the prefix made for this run
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

MARKORA_WINE=${MARKORA_WINE:?path to wine64}
E2E_WIN_TEMPLATE=${E2E_WIN_TEMPLATE:?the template Wine prefix}
export WINEDEBUG=-all
# Wine names a program's X windows by its file (WM_CLASS "markora.exe").
MARKORA_CLASS=$(basename "$MARKORA" | tr '[:upper:]' '[:lower:]')

wine_cleanup() {
    # The Wine server first, with every Windows process of the prefix: they are
    # not among PIDS (Wine starts its services apart), and a server left behind
    # would hold the prefix open.
    if [ -n "${WINEPREFIX:-}" ]; then
        timeout 20 wineserver -k </dev/null >/dev/null 2>&1 || true
    fi
    cleanup
}
trap wine_cleanup EXIT

# A known picture on the root window whose colour changes down the rows and
# across the columns, so that a picture shifted by a pixel either way differs.
set_background() {
    convert -size ${E2E_W}x${E2E_H} gradient:'#204080'-'#e0c040' \
        \( -size ${E2E_H}x${E2E_W} gradient:'#000000'-'#3f003f' -rotate 90 \) \
        -compose Plus -composite "$WORK/bg.png"
    display -window root "$WORK/bg.png" >/dev/null 2>&1 || true
    sleep 0.3
}

# start_wine: the test's prefix and server. A copy of the template, since a
# fresh prefix (wineboot -i) takes some 20 s; the copy, a second or two. The
# server is started here with nowhere to write: one started by the first Wine
# program would hold CTest's output pipes open after the test.
start_wine() {
    [ -f "$E2E_WIN_TEMPLATE/.made" ] || fail "no Wine prefix template at $E2E_WIN_TEMPLATE (make_prefix.sh makes it)"
    export WINEPREFIX=$WORK/wineprefix
    cp -a "$E2E_WIN_TEMPLATE" "$WINEPREFIX" || fail "could not copy the Wine prefix"
    wineserver -p </dev/null >/dev/null 2>&1 || fail "the Wine server did not start"
}

# wine_start LOG ARGS...: starts the program under Wine; WINE_PID is its process.
wine_start() {
    local log=$1
    shift
    "$MARKORA_WINE" "$MARKORA" "$@" </dev/null >"$log" 2>&1 &
    WINE_PID=$!
    PIDS+=($WINE_PID)
    disown
}

# start_markora [READY]: the program under Wine; waits until READY (by default
# tool_window_id) finds its tool window.
start_markora() {
    wine_start "$WORK/markora.log"
    MARKORA_PID=$WINE_PID
    wait_for "tool window" "${1:-tool_window_id}"
    tool_client_origin >/dev/null
}

# The program's windows, by Wine's class for them: Wine gives them the
# process id of its own loader, which need not be the one started here.
program_windows() {
    local ids err try
    for try in 1 2 3 4 5; do
        err=$(mktemp)
        ids=$(xdotool search --all --onlyvisible --classname "^${MARKORA_CLASS//./\\.}\$" 2>"$err") || true
        if grep -q 'X Error\|BadWindow' "$err"; then rm -f "$err"; sleep 0.05; continue; fi
        rm -f "$err"
        break
    done
    echo "$ids"
}
# The X window of a Windows window holds its frame too, which Wine draws
# itself for a tool window. The tool window is the program's narrow one.
tool_window_id() {
    local id w h
    for id in $(program_windows); do
        read -r w h < <(window_size "$id")
        [ -n "$h" ] && [ "$w" -lt 100 ] && { echo "$id"; return 0; }
    done
    return 1
}
surface_id() {
    local id w h
    for id in $(program_windows); do
        read -r w h < <(window_size "$id")
        [ "$w" = "$E2E_W" ] && [ "$h" = "$E2E_H" ] && { echo "$id"; return 0; }
    done
    return 1
}
no_surface() { ! surface_id; }
window_size() { xwininfo -id "$1" 2>/dev/null | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}'; }
# The tool window's client area on the screen. Its frame is measured while it
# is collapsed (TOOL_W x TOOL_H inside a border that is the same on three
# sides), at its first sight, and kept: expanded, the client's height is the
# toolbar's.
TOOL_W=52
TOOL_H=23
TOOL_FRAME_LEFT=""
TOOL_FRAME_TOP=""
tool_client_origin() {
    local id x y w h
    id=$(tool_window_id) || fail "no tool window"
    read -r x y < <(window_origin "$id")
    if [ -z "$TOOL_FRAME_LEFT" ]; then
        read -r w h < <(window_size "$id")
        TOOL_FRAME_LEFT=$(((w - TOOL_W) / 2))
        TOOL_FRAME_TOP=$((h - TOOL_FRAME_LEFT - TOOL_H))
    fi
    echo $((x + TOOL_FRAME_LEFT)) $((y + TOOL_FRAME_TOP))
}
click_start_done() {
    local x y
    read -r x y < <(tool_client_origin)
    xdotool mousemove $((x + 26)) $((y + 11)) click 1
}
process_gone() { ! kill -0 "$1" 2>/dev/null; }
