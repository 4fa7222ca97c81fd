#!/usr/bin/env bash
# `markora --toggle` where the runtime folder will not do: a neighbour took the
# fallback's name first (XDG_RUNTIME_DIR unset), or XDG_RUNTIME_DIR names a
# team's folder open to its group. Each time the instance passes the folder over
# with a note, leaves its mode as it was, and --toggle still reaches it at once;
# where no private folder is left at all, --toggle says so at once.
# The neighbour is "nobody"; the program runs as the test's user.
source "$(dirname "$0")/lib.sh"

[ "$(id -u)" = 0 ] || { echo "SKIP: needs root to act as another user"; exit 77; }
NEIGHBOUR=nobody
ME=$(id -un)

start_x
set_background

# Each case is a function: it lays out its own folder $C, sets the variables,
# and names the folder that must stay as it was (KEPT, owned by KEPT_OWNER) and
# what the instance must say about it (TOLD).
neighbour_took_the_fallback() {
    export TMPDIR=$C/shared
    # a shared temporary folder as /tmp is, which the neighbour can reach
    chmod 711 "$WORK" "$C"
    mkdir -m 1777 "$TMPDIR"
    runuser -u "$NEIGHBOUR" -- mkdir -m 0777 "$TMPDIR/runtime-$ME"
    unset XDG_RUNTIME_DIR
    KEPT=$TMPDIR/runtime-$ME KEPT_OWNER=$NEIGHBOUR
    TOLD="$KEPT: it belongs to another user"
}
team_folder_as_runtime_folder() {
    export TMPDIR=$C/tmp XDG_RUNTIME_DIR=$C/team
    mkdir -m 700 "$TMPDIR"
    mkdir "$XDG_RUNTIME_DIR"
    chmod 0770 "$XDG_RUNTIME_DIR"
    KEPT=$XDG_RUNTIME_DIR KEPT_OWNER=$ME
    TOLD="XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR: it is open to other users (mode 770)"
}

# And where nothing private is left the lock falls back to the home folder,
# where the instance cannot listen: --toggle must say so at once, not after
# waiting out the instance's start.
no_private_folder_left() {
    neighbour_took_the_fallback
    mkdir -m 700 "$HOME/.cache"
    : >"$HOME/.cache/markora-runtime-$(hostname)"
    chmod 755 "$HOME"
    TOGGLE=refused
}

# toggle WHAT: as a key binding runs it; the 10 s wait of an instance that
# listens nowhere must not come, so the bound is well below it.
toggle() {
    local rc=0
    timeout 8 "$MARKORA" --toggle >"$C/toggle.out" 2>&1 || rc=$?
    [ "$rc" = 0 ] || fail "$case: --toggle exited $rc ($1): $(cat "$C/toggle.out")"
    [ ! -s "$C/toggle.out" ] || fail "$case: --toggle printed ($1): $(cat "$C/toggle.out")"
}

for case in neighbour_took_the_fallback team_folder_as_runtime_folder no_private_folder_left; do
    note "$case"
    C=$WORK/$case
    mkdir "$C"
    export HOME=$C/home XDG_CONFIG_HOME=$C/home/.config
    mkdir -p "$HOME"
    TOGGLE=works
    "$case"
    mode_before=$(stat -c %a "$KEPT")
    "$MARKORA" >"$C/markora.log" 2>&1 &
    MARKORA_PID=$!
    PIDS+=($MARKORA_PID)
    disown
    wait_for "$case: tool window" tool_window_id
    if [ "$TOGGLE" = works ]; then
        toggle "freeze"
        wait_for "$case: drawing surface" surface_id
        toggle "back to the live screen"
        wait_for "$case: surface to close" no_surface
    else
        rc=0
        timeout 8 "$MARKORA" --toggle >"$C/toggle.out" 2>&1 || rc=$?
        [ "$rc" = 1 ] || fail "$case: --toggle exited $rc, not 1: $(cat "$C/toggle.out")"
        grep -qF "markora: a Markora runs but takes no commands: $HOME is open to other users (mode 755)." \
            "$C/toggle.out" || fail "$case: --toggle did not say why: $(cat "$C/toggle.out")"
        grep -qF "markora: --toggle will not reach this instance: $HOME is open" "$C/markora.log" ||
            fail "$case: the instance did not say it cannot listen: $(cat "$C/markora.log")"
        no_surface || fail "$case: the refused --toggle froze the screen"
    fi
    [ "$(stat -c %a "$KEPT")" = "$mode_before" ] ||
        fail "$case: $KEPT changed its mode from $mode_before to $(stat -c %a "$KEPT")"
    [ "$(stat -c %U "$KEPT")" = "$KEPT_OWNER" ] || fail "$case: $KEPT changed its owner"
    [ -z "$(ls -A "$KEPT")" ] || fail "$case: the program put files into $KEPT: $(ls -A "$KEPT")"
    grep -qF "markora: not used as the runtime folder: $TOLD" "$C/markora.log" ||
        fail "$case: the instance did not say what it passed over: $(cat "$C/markora.log")"
    kill "$MARKORA_PID"
    for _ in $(seq 100); do kill -0 "$MARKORA_PID" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$MARKORA_PID" 2>/dev/null && fail "$case: the instance did not end on SIGTERM"
done
note "PASS"
