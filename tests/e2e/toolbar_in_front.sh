#!/usr/bin/env bash
# The toolbar in front after Start: many fresh programs, each clicked Start once,
# at different moments of its start-up; each time the tool window must end up
# above the full-screen surface in the window stack and its toolbar's pixels
# must be on the screen. A window manager that maps the surface late, or
# activates it after the tool window was raised, once left the toolbar hidden
# behind the surface for good; that came only now and then, hence the loop.
source "$(dirname "$0")/lib.sh"

STARTS=${E2E_STARTS:-50}

start_x
set_background

# stacking_order: the program's windows from bottom to top, as window ids in
# decimal. With a window manager, its own list (the clients, not their frames);
# without one, the root's children, which xwininfo lists top first.
stacking_order() {
    local id
    if [ "$E2E_WM" = none ]; then
        xwininfo -root -children | awk '/^ +0x[0-9a-f]+ /{print $1}' | tac |
            while read -r id; do printf '%d\n' "$id"; done
    else
        xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*' |
            while read -r id; do printf '%d\n' "$id"; done
    fi
}

# tool_above_surface TOOL SURFACE: the tool window comes after the surface in the
# bottom-to-top order.
tool_above_surface() {
    local order tool_at surface_at
    order=$(stacking_order)
    tool_at=$(grep -nxF "$1" <<<"$order" | cut -d: -f1)
    surface_at=$(grep -nxF "$2" <<<"$order" | cut -d: -f1)
    [ -n "$tool_at" ] && [ -n "$surface_at" ] && [ "$tool_at" -gt "$surface_at" ]
}

# toolbar_on_screen TOOL: nearly every pixel of the tool window's client area on
# the screen differs from the frozen screen (the root's picture) beneath it. A
# toolbar behind the surface leaves the frozen screen there, unchanged.
toolbar_on_screen() {
    local x y w h differing
    read -r x y < <(window_origin "$1")
    read -r w h < <(xwininfo -id "$1" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')
    [ "$h" -gt 23 ] || return 1
    local area=${w}x${h}+${x}+${y}
    import -window root -crop "$area" +repage "$WORK/shot-tool.png"
    # the same place at each start: cut from the root's picture once
    [ -f "$WORK/bg-$area.png" ] || convert "$WORK/bg.png" -crop "$area" +repage "$WORK/bg-$area.png"
    differing=$(compare -metric AE -fuzz 2% "$WORK/shot-tool.png" "$WORK/bg-$area.png" null: 2>&1) || true
    [ "${differing%.*}" -ge $((w * h * 9 / 10)) ] 2>/dev/null
}

in_front() { tool_above_surface "$TOOL" "$SURFACE" && toolbar_on_screen "$TOOL"; }

# The X server has taken a killed program's windows away.
no_windows_of() { ! xdotool search --all --pid "$1" >/dev/null 2>&1; }

expanded() { xwininfo -id "$(tool_window_id)" | grep -q 'Height: \(2[4-9]\|[3-9][0-9]\|[0-9]\{3,\}\)$'; }

# Start comes at once, before and after the program readies the surface's
# window (about 0.25 s after the start) and well after.
DELAYS=(0 0.15 0.4 1)
for run in $(seq "$STARTS"); do
    rm -rf "$WORK/home" "$WORK/run"
    start_markora
    sleep "${DELAYS[$((run % ${#DELAYS[@]}))]}"
    click_start_done
    wait_for "drawing surface (start $run)" surface_id
    wait_for "the toolbar to open (start $run)" expanded
    TOOL=$(tool_window_id)
    SURFACE=$(surface_id)
    # The window manager may still be at work: in front within a few seconds,
    # and still there a moment later.
    ok=""
    for _ in $(seq 50); do
        if in_front; then ok=1; break; fi
        sleep 0.1
    done
    [ -n "$ok" ] && sleep 0.3 && in_front || ok=""
    if [ -z "$ok" ]; then
        note "stacking, bottom to top: $(stacking_order | tr '\n' ' '); tool window $TOOL, surface $SURFACE"
        note "tool window: $(xprop -id "$TOOL" WM_TRANSIENT_FOR _NET_WM_STATE 2>&1 | tr '\n' ' ')"
        note "active: $(xprop -root _NET_ACTIVE_WINDOW 2>&1)"
        fail "start $run: the toolbar is not in front of the frozen screen"
    fi
    # Killed: a close would write settings, which the next start does not read.
    kill -9 "$MARKORA_PID"
    for _ in $(seq 100); do no_windows_of "$MARKORA_PID" && break; sleep 0.05; done
done
note "PASS: $STARTS first Starts, the toolbar in front each time"
