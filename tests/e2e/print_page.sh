#!/usr/bin/env bash
# Prints a frozen, annotated screen through the print dialog onto a PDF queue of a
# private CUPS scheduler, renders the page and measures where the picture landed:
# left and top margin from the paper's edge within 0.3 mm, width and height
# within 0.5 mm. The dialog's printer line names the queue and its port.
#   PRINT_QUEUE  borderless (default: the whole sheet printable) or border1cm
#   PRINT_LEFT, PRINT_TOP  margins typed into the dialog ("0,2"); unset keeps 2,5 and 1,8
#   PRINT_WIDTH            width typed into the dialog (default 12); with the
#                          ratio lock on, the height follows (7,5 cm)
#   PRINT_HEIGHT           set: the ratio lock is turned off and this height typed
#   WANT_LEFT, WANT_TOP    where the picture's box must start, 0.1 mm from the paper's edge
#   WANT_WIDTH, WANT_HEIGHT  its size in 0.1 mm (default 1200 x 750)
#   WANT_MIRRORED          x, y or xy: the picture must be mirrored on those axes
PRINT_QUEUE=${PRINT_QUEUE:-borderless}
PRINT_WIDTH=${PRINT_WIDTH:-12}
WANT_LEFT=${WANT_LEFT:-250}
WANT_TOP=${WANT_TOP:-180}
WANT_WIDTH=${WANT_WIDTH:-1200}
WANT_HEIGHT=${WANT_HEIGHT:-750}
WANT_MIRRORED=${WANT_MIRRORED:-}
source "$(dirname "$0")/a11y_bus.sh"
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/print_lib.sh"
use_accessibility

start_cups
add_pdf_queue "$PRINT_QUEUE"
start_x
set_background
start_markora
BG=$WORK/bg-shot.png
screenshot "$BG"

click_start_done
wait_for "drawing surface" surface_id
sleep 0.3
# A transparent red stroke across the frozen screen at y = 300.
xdotool mousemove 200 300 mousedown 1
for x in 250 300 350 400; do xdotool mousemove $x 300; sleep 0.05; done
xdotool mouseup 1
sleep 0.2

note "print dialog"
xdotool key ctrl+p
wait_for "print dialog" print_dialog_id
wait_for "the printer line 'PDF an cups-pdf:/'" shows_text "PDF an cups-pdf:/"
DLG=$(print_dialog_id)
# The width field (16,0 cm on first use); the lock fits the height to the
# 1280 x 800 picture: 12 / 1.6 = 7,5 cm. Enter prints with the text as typed.
if [ -n "${PRINT_HEIGHT:-}" ]; then
    click_in "$DLG" 50 92 # the ratio lock
    sleep 0.2
fi
type_into_field "$DLG" 356 44 "$PRINT_WIDTH"
sleep 0.2
if [ -n "${PRINT_HEIGHT:-}" ]; then type_into_field "$DLG" 356 68 "$PRINT_HEIGHT"; sleep 0.2; fi
if [ -n "${PRINT_LEFT:-}" ]; then type_into_field "$DLG" 156 44 "$PRINT_LEFT"; sleep 0.2; fi
if [ -n "${PRINT_TOP:-}" ]; then type_into_field "$DLG" 156 68 "$PRINT_TOP"; sleep 0.2; fi
mark_before_print
xdotool key Return
wait_for "print dialog to close" no_print_dialog

PDF=""
for _ in $(seq 200); do
    PDF=$(new_pdf) && break
    sleep 0.1
done
[ -n "$PDF" ] || fail "no PDF from the queue; scheduler log: $(tail -5 "$CUPS_DIR/log/error_log")"
sleep 0.5 # cups-pdf may still be writing
PDF_OUT=$PDF
note "printed to $PDF"
[ "$(pdfinfo "$PDF" | awk '/^Pages:/{print $2}')" = 1 ] || fail "not one page"

PAGE=$WORK/page
pdftoppm -r 254 -png -singlefile "$PDF" "$PAGE"
PAGE=$PAGE.png
read -r pw ph < <(identify -format '%w %h\n' "$PAGE")
note "page ${pw} x ${ph} tenths of a millimetre"
read -r left top width height < <(picture_box "$PAGE")
# From the paper's edge as asked (2,5 / 1,8 cm unless typed), 12,0 x 7,5 cm.
# Qt's own page margins (10 pt, 3.5 mm) would show as 1.5 mm too far in on a
# queue without a border, wherever a margin is smaller than 3.5 mm.
expect_near "left margin (0.1 mm)" "$left" "$WANT_LEFT" 3
expect_near "top margin (0.1 mm)" "$top" "$WANT_TOP" 3
expect_near "width (0.1 mm)" "$width" "$WANT_WIDTH" 5
expect_near "height (0.1 mm)" "$height" "$WANT_HEIGHT" 5

# The picture itself, the right way round or mirrored as asked: a screen pixel
# (x, y) lies at (left + x * width / 1280, top + y * height / 800) on the page,
# counted from the box's far edge on a mirrored axis.
page_x() {
    local d=$(($1 * WANT_WIDTH / E2E_W))
    case $WANT_MIRRORED in *x*) d=$((WANT_WIDTH - 1 - d)) ;; esac
    echo $((WANT_LEFT + d))
}
page_y() {
    local d=$(($1 * WANT_HEIGHT / E2E_H))
    case $WANT_MIRRORED in *y*) d=$((WANT_HEIGHT - 1 - d)) ;; esac
    echo $((WANT_TOP + d))
}
close_colour() {
    local a=$1 b=$2 i d
    for i in 0 2 4; do
        d=$((16#${a:$i:2} - 16#${b:$i:2}))
        [ ${d#-} -le 24 ] || return 1
    done
}
for p in "640 600" "100 100" "1200 780"; do
    set -- $p
    got=$(pixel "$PAGE" "$(page_x "$1")" "$(page_y "$2")")
    want=$(pixel "$BG" "$1" "$2")
    close_colour "$got" "$want" || fail "screen pixel ($1,$2) printed as $got, expected about $want"
done
got=$(pixel "$PAGE" "$(page_x 300)" "$(page_y 300)")
want=$(and_red "$(pixel "$BG" 300 300)")
close_colour "$got" "$want" || fail "the stroke printed as $got, expected about $want"
note "PASS"
