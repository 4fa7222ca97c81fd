#!/usr/bin/env python3
"""Where the printed picture lies on the paper: prints a picture 2.5 cm from the
left and 1.8 cm from the top, 16 x 12 cm, on a printer of the Wine prefix's own
whose port is a file (the FilePrinter case of test_windows_printer), rasterises
the page with Ghostscript at 254 dpi (one pixel per 0.1 mm) and finds the
picture, which is the only red on it.

Usage: printed_page.py WINE_RUN TEST_PROGRAM WORK_FOLDER
"""
import os
import subprocess
import sys
import tempfile

# The fields: left 2.5 cm, top 1.8 cm, width 16 cm, height 12 cm; in 0.1 mm.
EXPECTED = {"left": 250, "top": 180, "width": 1600, "height": 1200}
TOLERANCE = 6  # 0.6 mm


def red_box(ppm):
    """The bounding box of the page's red pixels in a binary PPM."""
    fields, pos = [], 2
    data = ppm
    assert data[:2] == b"P6", "not a binary PPM"
    while len(fields) < 3:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(int(data[pos:end]))
        pos = end
    pos += 1
    width, height = fields[0], fields[1]
    left = top = None
    right = bottom = -1
    for y in range(height):
        row = data[pos + y * width * 3:pos + (y + 1) * width * 3]
        xs = [x for x in range(width)
              if row[3 * x] > 200 and row[3 * x + 1] < 60 and row[3 * x + 2] < 60]
        if xs:
            top = y if top is None else top
            bottom = y
            left = min(xs) if left is None else min(left, min(xs))
            right = max(right, max(xs))
    if top is None:
        return None
    return {"left": left, "top": top, "width": right - left + 1, "height": bottom - top + 1}


def main():
    wine_run, program, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    with tempfile.TemporaryDirectory(dir=work) as folder:
        page = os.path.join(folder, "page.ps")
        env = dict(os.environ, MARKORA_PRINTED_PAGE=page)
        run = subprocess.run([wine_run, program, "--gtest_filter=FilePrinter.*"], env=env,
                             stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
        if run.returncode != 0 or not os.path.exists(page):
            sys.stdout.write(run.stdout.decode(errors="replace"))
            print("FAIL: the job printed no page")
            return 1
        raster = subprocess.run(["gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=ppmraw",
                                 "-r254", "-sOutputFile=-", page],
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
        if raster.returncode != 0:
            print("FAIL: Ghostscript could not read the page:", raster.stderr.decode()[-500:])
            return 1
        box = red_box(raster.stdout)
    print("picture on the paper (0.1 mm):", box)
    if box is None:
        print("FAIL: no picture on the page")
        return 1
    off = {k: box[k] - v for k, v in EXPECTED.items() if abs(box[k] - v) > TOLERANCE}
    if off:
        print("FAIL: off by more than 0.6 mm (0.1 mm):", off)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
