# Helpers of the printing end-to-end tests: a private CUPS scheduler with a PDF
# queue, the print dialog's windows, and measuring the printed page. Sourced after
# lib.sh.

SKIP_CODE=77
CUPS_DIR=""
CUPSD_PID=""
PDF_MARKER=""
PDF_OUT=""

skip() { echo "SKIPPED: $*"; exit $SKIP_CODE; }

print_cleanup() {
    # Politely first: a server killed outright leaves its display lock behind.
    local p
    for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
    sleep 0.3
    if [ -n "$CUPSD_PID" ]; then
        kill "$CUPSD_PID" 2>/dev/null || true
        # It writes its state on the way out; the folder goes once it has ended.
        for _ in $(seq 50); do kill -0 "$CUPSD_PID" 2>/dev/null || break; sleep 0.1; done
    fi
    [ -n "$PDF_OUT" ] && rm -f "$PDF_OUT"
    [ -n "$CUPS_DIR" ] && rm -rf "$CUPS_DIR"
    cleanup
}
trap print_cleanup EXIT

# A scheduler of our own, on a socket in a private folder and without a network
# port, so that the system's printers and its default are neither seen nor
# changed, and two test runs do not meet. Skips the test when it cannot run.
# CUPSD_CONF_EXTRA: more lines for its cupsd.conf.
start_cups() {
    local tool
    for tool in /usr/sbin/cupsd lpadmin lpstat pdftoppm /usr/lib/cups/backend/cups-pdf; do
        command -v "$tool" >/dev/null 2>&1 || [ -x "$tool" ] || skip "$tool is missing (scripts/deps.sh installs it)"
    done
    # Filters run as the user lp and must reach the spool folder.
    CUPS_DIR=$(mktemp -d /tmp/markora-cups.XXXXXX)
    chmod 755 "$CUPS_DIR"
    mkdir -p "$CUPS_DIR"/etc/ppd "$CUPS_DIR"/spool/tmp "$CUPS_DIR"/cache "$CUPS_DIR"/state "$CUPS_DIR"/log
    cat >"$CUPS_DIR/etc/cupsd.conf" <<CONF
Listen $CUPS_DIR/cups.sock
LogLevel info
WebInterface No
Browsing No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
${CUPSD_CONF_EXTRA:-}
CONF
    cat >"$CUPS_DIR/etc/cups-files.conf" <<CONF
ServerRoot $CUPS_DIR/etc
RequestRoot $CUPS_DIR/spool
TempDir $CUPS_DIR/spool/tmp
CacheDir $CUPS_DIR/cache
StateDir $CUPS_DIR/state
ErrorLog $CUPS_DIR/log/error_log
AccessLog $CUPS_DIR/log/access_log
PageLog $CUPS_DIR/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
SystemGroup root lpadmin
CONF
    /usr/sbin/cupsd -f -c "$CUPS_DIR/etc/cupsd.conf" -s "$CUPS_DIR/etc/cups-files.conf" \
        >"$CUPS_DIR/cupsd.out" 2>&1 &
    CUPSD_PID=$!
    disown
    export CUPS_SERVER=$CUPS_DIR/cups.sock
    local _
    for _ in $(seq 50); do
        lpstat -r 2>/dev/null | grep -q "is running" && return 0
        kill -0 "$CUPSD_PID" 2>/dev/null || break
        sleep 0.1
    done
    skip "cupsd could not start: $(tail -3 "$CUPS_DIR/cupsd.out" "$CUPS_DIR/log/error_log" 2>/dev/null | tr '\n' ' ')"
}

# The PDF queue of FACTS, made the default of our scheduler. Its PPD gives the
# whole sheet as printable (ImageableArea "0 0 595 842" for A4); with the
# argument border1cm the queue has an unprintable border of 1 cm (28.35 pt) all
# round on A4, which cups-pdf leaves blank as a real printer would.
add_pdf_queue() {
    local ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
    if [ "${1:-}" = border1cm ]; then
        sed -e 's|^\*ImageableArea A4/A4: .*|*ImageableArea A4/A4: "28.35 28.35 566.65 813.65"|' \
            -e 's|^\*HWMargins: .*|*HWMargins: 28.35 28.35 28.35 28.35|' "$ppd" >"$CUPS_DIR/border1cm.ppd"
        grep -q '^\*ImageableArea A4/A4: "28.35' "$CUPS_DIR/border1cm.ppd" || fail "no A4 area to change in $ppd"
        ppd=$CUPS_DIR/border1cm.ppd
    fi
    lpadmin -p PDF -v cups-pdf:/ -E -P "$ppd" 2>/dev/null ||
        fail "lpadmin could not add the PDF queue"
    lpadmin -d PDF || fail "lpadmin could not make PDF the default"
}

# Where cups-pdf puts the files of the user printing (root's home here).
pdf_folder() {
    local home
    home=$(getent passwd "$(id -un)" | cut -d: -f6)
    echo "$home/PDF"
}

mark_before_print() {
    PDF_MARKER=$(mktemp -p "$WORK")
    sleep 1.1 # file times have one-second steps in find -newer on some file systems
}

# The newest PDF written since mark_before_print.
new_pdf() {
    local f
    f=$(find "$(pdf_folder)" -maxdepth 1 -name '*.pdf' -newer "$PDF_MARKER" -printf '%T@ %p\n' 2>/dev/null |
        sort -n | tail -1 | cut -d' ' -f2-)
    [ -n "$f" ] || return 1
    echo "$f"
}

# A window of the program by its title.
window_titled() {
    local id
    for id in $(xdotool search --all --onlyvisible --pid "$MARKORA_PID" --name "$1" 2>/dev/null); do
        echo "$id"
        return 0
    done
    return 1
}
# The German form caption, or the English one once the interface texts are on.
print_dialog_id() { window_titled '^(Print screen|Bildschirminhalt drucken)$'; }
no_print_dialog() { ! print_dialog_id; }

# The error box: a window of the program titled like the application, which is
# neither the 52-pixel tool window nor the full-screen surface.
error_box_id() {
    local id
    for id in $(xdotool search --all --onlyvisible --pid "$MARKORA_PID" --name '^Markora$' 2>/dev/null); do
        xwininfo -id "$id" | grep -qE "Width: (52|$E2E_W)\$" || { echo "$id"; return 0; }
    done
    return 1
}
no_error_box() { ! error_box_id; }
# The wait window while a job is prepared.
wait_window_id() { window_titled '^Information$'; }

# Clicks at a point of a window's client area.
click_in() {
    local x y
    read -r x y < <(window_origin "$1")
    xdotool mousemove $((x + $2)) $((y + $3)) click 1
}

# Types text into a field of the print dialog at a client point: select all, type.
type_into_field() {
    click_in "$1" "$2" "$3"
    sleep 0.1
    xdotool key ctrl+a
    xdotool type --delay 30 -- "$4"
}

# The picture's box on a page rendered at 254 dpi, where a pixel is 0.1 mm:
# prints "left top width height" of everything that is not white paper.
picture_box() {
    convert "$1" -fuzz 4% -trim -format '%X %Y %w %h\n' info: | tr -d '+'
}

# expect_near WHAT GOT WANT TOLERANCE
expect_near() {
    local d=$(($2 - $3))
    [ ${d#-} -le "$4" ] || fail "$1 is $2, expected $3 +- $4"
    note "$1: $2 (expected $3)"
}

# Texts of the program's windows come from the accessibility bus (AT-SPI), the
# same road a screen reader takes, on the private session bus the script runs
# under (see a11y_bus.sh).
use_accessibility() {
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
        skip "no AT-SPI for Python (packages python3-gi, gir1.2-atspi-2.0)"
    command -v gdbus >/dev/null || skip "gdbus is missing (package libglib2.0-bin)"
    # The registry must answer before the program starts, or the program does
    # not register with it; on a loaded machine it takes many seconds to come up.
    local _
    for _ in $(seq 30); do
        a11y_registry_answers && return 0
        sleep 1
    done
    fail "the accessibility registry did not answer within a minute"
}

# The registry's root answers over the accessibility bus (asking starts it).
a11y_registry_answers() {
    local address
    address=$(gdbus call --session --timeout 10 --dest org.a11y.Bus --object-path /org/a11y/bus \
        --method org.a11y.Bus.GetAddress 2>/dev/null) || return 1
    address=${address#*\'}
    address=${address%\'*}
    [ -n "$address" ] || return 1
    gdbus call --address "$address" --timeout 10 --dest org.a11y.atspi.Registry \
        --object-path /org/a11y/atspi/accessible/root \
        --method org.a11y.atspi.Accessible.GetChildren >/dev/null 2>&1
}

# Every name and text of the program's accessible objects, one a line; what a
# read that failed in part could read, with a status that says so. Why the
# last read fell short is kept in the work folder, which a failure keeps.
accessible_texts() {
    timeout 60 /usr/bin/python3 -u "$(dirname "${BASH_SOURCE[0]}")/accessible_texts.py" \
        2>"$WORK/accessible_texts.err"
}

# Reads all texts first: grep -q would stop the reader early, which pipefail
# counts as a failure. A read that failed in part still shows what it read; the
# next try, if there is one, reads again.
shows_text() {
    local texts
    texts=$(accessible_texts) || true
    grep -qxF -- "$1" <<<"$texts"
}
