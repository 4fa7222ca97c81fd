#!/usr/bin/env bash
# Print under Wine onto a private CUPS scheduler's PDF queue, which Wine's
# print system shows the program as its default printer: the print dialog's
# first-use layout puts the picture 25 mm from the paper's left edge and 18 mm
# from its top, 160 mm wide, each within 0.6 mm.
source "$(dirname "$0")/wine_lib.sh"
source "$(dirname "$0")/../print_lib.sh"
trap 'timeout 20 wineserver -k </dev/null >/dev/null 2>&1 || true; print_cleanup' EXIT

start_cups
add_pdf_queue borderless
start_x
set_background
# Wine asks CUPS_SERVER's scheduler for the printers (start_cups exports it).
start_wine
start_markora
click_start_done
wait_for "drawing surface" surface_id
sleep 0.3

note "print dialog, its first-use layout"
xdotool mousemove 640 400 key ctrl+p
wait_for "print dialog" print_dialog_id
sleep 0.5
mark_before_print
xdotool key Return
wait_for "print dialog to close" no_print_dialog
PDF=""
for _ in $(seq 300); do
    PDF=$(new_pdf) && break
    sleep 0.1
done
[ -n "$PDF" ] || fail "no PDF from the queue; scheduler log: $(tail -5 "$CUPS_DIR/log/error_log")"
sleep 0.5 # cups-pdf may still be writing
PDF_OUT=$PDF
PAGE=$WORK/page
pdftoppm -r 254 -png -singlefile "$PDF" "$PAGE"
read -r left top width height < <(picture_box "$PAGE.png")
expect_near "left margin (0.1 mm)" "$left" 250 6
expect_near "top margin (0.1 mm)" "$top" 180 6
expect_near "width (0.1 mm)" "$width" 1600 6
expect_near "height (0.1 mm)" "$height" $((1600 * E2E_H / E2E_W)) 6
note PASS
