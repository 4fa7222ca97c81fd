#!/usr/bin/env bash
# Something other than a settings file where the file belongs (a FIFO, a folder,
# a link to a folder that is gone, a neighbour's link in a configuration folder
# shared by everyone), or a folder where the file's lock belongs: the program
# starts all the same, and its close ends within seconds after the "Fehler" box
# saying the settings were not written; what sat there is left as it was.
source "$(dirname "$0")/lib.sh"

INI=$WORK/home/.config/Velmonta/Markora.ini
ended() { ! kill -0 "$MARKORA_PID" 2>/dev/null; }
error_box() { xdotool search --all --onlyvisible --pid "$MARKORA_PID" --name '^Fehler$' | grep -m1 .; }

start_x
NOTES=$WORK/home/notes.txt
for row in fifo directory dangling_link neighbours_link lock_directory; do
    note "$row"
    rm -rf "$WORK/home" "$WORK/run" "$WORK/gone"
    mkdir -p "$(dirname "$INI")"
    case $row in
        fifo) mkfifo "$INI" ;;
        directory) mkdir "$INI" ;;
        dangling_link) ln -s "$WORK/gone/Markora.ini" "$INI" ;;
        lock_directory) mkdir "$INI.lock" ;;
        neighbours_link)
            # sticky and open to all, like /tmp; the link is nobody's, to the user's notes
            chmod 1777 "$(dirname "$INI")"
            echo "the user's own notes" >"$NOTES"
            ln -s "$NOTES" "$INI"
            chown -h nobody "$INI"
            ;;
    esac
    # A start that waited on the file would never show its tool window.
    start_markora
    # Start and Done, long past the first activation that reads the settings;
    # a new width for the close to write.
    click_start_done
    wait_for "drawing surface" surface_id
    sleep 0.3
    xdotool mousemove 640 400
    sleep 0.2
    xdotool key ctrl+4
    click_start_done
    wait_for "surface to close" no_surface
    # The click gave the tool window the focus; Alt+F4 asks openbox to close it.
    xdotool key alt+F4
    wait_for "the message that the settings were not written" error_box
    box=$(error_box)
    read -r bx by < <(window_origin "$box")
    xdotool mousemove $((bx + 20)) $((by + 10)) click 1
    sleep 0.3
    xdotool key Return
    wait_for "program end after the message" ended
    case $row in
        fifo) [ -p "$INI" ] || fail "the FIFO was replaced" ;;
        directory) [ -d "$INI" ] || fail "the folder was replaced" ;;
        dangling_link)
            [ -L "$INI" ] || fail "the link was replaced"
            [ ! -e "$WORK/gone" ] || fail "the link's folder was made"
            ;;
        neighbours_link)
            [ -L "$INI" ] || fail "the link was replaced"
            [ "$(cat "$NOTES")" = "the user's own notes" ] || fail "the notes were written over"
            ;;
        lock_directory)
            [ -d "$INI.lock" ] || fail "the lock folder was replaced"
            grep -q = "$INI" && fail "settings written without the lock"
            ;;
    esac
done
note "PASS"
