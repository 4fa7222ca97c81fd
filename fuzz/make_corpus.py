#!/usr/bin/env python3
"""Writes the seed corpora under fuzz/corpus/<target>/: small inputs that reach
each target's interesting shapes at once, so a short bounded run starts from
them instead of from nothing. Run again after changing an input layout."""
import math
import os
import random
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
rng = random.Random(9)


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("latin-1"))


def x87(value):
    """The 10 bytes of an x87 extended value holding the double `value`."""
    if value == 0:
        return bytes(8) + struct.pack("<H", 0x8000 if math.copysign(1, value) < 0 else 0)
    sign = 0x8000 if value < 0 else 0
    m, e = math.frexp(abs(value))  # m in [0.5, 1)
    mantissa = int(m * (1 << 64))
    return struct.pack("<QH", mantissa, sign | (e - 1 + 16383))


def number_text():
    texts = ["2,5", "2.55", "-0.0", "-0,04", ".5", "5.", ".", "-", "1,,2", "1-2", " 12.75 ",
             "+3", "1e5", "1E-3", "2.5e", "1e+", "  ", "", "0000000000000000000001.5",
             "1e-4950", "1e4933", "99999999999999999999.999", "3,141592653589793238462"]
    for i, t in enumerate(texts):
        write("number_text", "text%02d" % i, t)
    # x87 bits of a value, then one byte: places (low 5 bits mod 21), comma (high bit).
    values = [(2.55, 1), (0.05, 1), (-0.04, 1), (-0.0, 1), (1 / 3, 20), (1e20, 2),
              (123456789012.3456, 11), (0.5, 0), (2.5, 0), (9.995, 2), (1e-300, 20),
              (5e-324, 3), (1.7976931348623157e308, 0), (21.0, 2)]
    for i, (v, places) in enumerate(values):
        write("number_text", "value%02d" % i, x87(v) + bytes([places | (0x80 if i % 2 else 0)]))
    # Patterns a double cannot hold: the largest extended values, the smallest
    # subnormal, infinity and NaN.
    write("number_text", "ldbl_max", b"\xff" * 8 + b"\xfe\x7f" + b"\x02")
    write("number_text", "ldbl_min_sub", b"\x01" + bytes(9) + b"\x14")
    write("number_text", "inf", b"\x00" * 7 + b"\x80" + b"\xff\x7f" + b"\x00")
    write("number_text", "nan", b"\x00" * 7 + b"\xc0" + b"\xff\xff" + b"\x00")


def settings_mapping():
    # flags, then per row a kind byte (0 absent, 1 integer, 2 eight bytes, 3 bytes
    # of length kind/5 % 17, 4 other) and its payload, then the screen.
    def row(kind, payload=b""):
        return bytes([kind]) + payload
    proper = bytes([0])
    for name, typ in [("M", "i"), ("AO", "i"), ("AC", "i"), ("S", "i"), ("F", "i"), ("W", "i"),
                      ("L", "d"), ("O", "d"), ("B", "d"), ("H", "d"), ("R", "i"), ("X", "i"),
                      ("Y", "i")]:
        proper += row(1, struct.pack(">i", 7)) if typ == "i" else row(2, struct.pack("<d", 2.5))
    write("settings_mapping", "proper", proper + bytes(9))
    write("settings_mapping", "without_print", b"\x01" + proper[1:])
    wrong = bytes([6]) + b"".join(row(4) if i % 2 else row(3 + 5 * 8, bytes(8))
                                  for i in range(13))
    write("settings_mapping", "wrong_types", wrong)
    nan = bytes([0]) + b"".join(row(2, struct.pack("<d", v))
                                for v in [math.nan, math.inf, -math.inf, -0.0] * 4)
    write("settings_mapping", "not_numbers", nan)
    extremes = bytes([0]) + b"".join(row(1, struct.pack(">i", v))
                                     for v in [-2**31, 2**31 - 1, 0, -1] * 4)
    write("settings_mapping", "extremes", extremes + b"\xff" * 9)
    for i in range(4):
        write("settings_mapping", "random%d" % i, bytes(rng.randrange(256) for _ in range(140)))


def encoders():
    # shape (0x80 wide, 0x40 tall, 0x20 palette one short, 0x10 no palette,
    # low bits slack), width-1 and height-1 as words, depth+2, palette size,
    # content (0 noise, 1 16x16 blocks, 2 palette colours, 3 with strays), seed,
    # writers (1 PNG, 2 BMP, 4 JPEG, 8 failing sink), sink limit.
    def pic(shape, w, h, depth, pal, content, which=7, seed=12345, limit=0):
        return (bytes([shape]) + struct.pack(">II", w - 1, h - 1) +
                bytes([depth + 2, pal, content]) + struct.pack(">I", seed) +
                bytes([which]) + struct.pack(">I", limit))
    cases = {
        "one_pixel_24": pic(0, 1, 1, 24, 0, 0),
        "one_pixel_palette1": pic(0, 1, 1, 1, 1, 2),
        "odd_palette2": pic(1, 3, 5, 2, 3, 2),
        "odd_palette4_strays": pic(2, 7, 3, 4, 15, 3),
        "palette8_long": pic(3, 9, 4, 8, 255, 3),
        "palette8_short": pic(0x20, 13, 2, 8, 2, 2),
        "depth8_direct": pic(0x10, 5, 5, 8, 0, 0),
        "depth3_repeats": pic(1, 11, 7, 3, 7, 2),
        "depth15": pic(1, 17, 3, 15, 0, 0),
        "depth16": pic(2, 17, 3, 16, 0, 0),
        "depth12": pic(0, 5, 9, 12, 0, 0),
        "depth32": pic(3, 6, 6, 32, 0, 0),
        "depth0_palette": pic(0, 4, 4, 0, 2, 2),
        "blocks_jpeg": pic(0x80 | 0x40, 35, 33, 24, 0, 1, which=4),
        "wide_noise_idat": pic(0x80 | 0x40, 299, 150, 24, 0, 0, which=1),
        "failing_sink": pic(1, 39, 39, 24, 0, 0, which=8, limit=5000),
        "failing_sink_early": pic(0, 3, 3, 4, 16, 2, which=8, limit=20),
    }
    for name, data in cases.items():
        write("encoders", name, data)


def settings_ini():
    files = {
        "proper": "[General]\nAutoClose=0\nAutoOpen=1\nDrucken-Breite=@ByteArray(\\0\\0\\0\\0\\0\\0\\x30@)\n"
                  "Drucken-Hoehe=@ByteArray(\\0\\0\\0\\0\\0\\0\\x35@)\nDrucken-LiRand=@ByteArray(\\0\\0\\0\\0\\0\\0\\x4@)\n"
                  "Drucken-ObRand=@ByteArray(\\0\\0\\0\\0\\0\\0\\xe8?)\nDrucken-SeitRatio=1\nFarbMode=15\n"
                  "MauszeigerMode=2\nStiftdickeMode=4\nWerkzeugMode=10\nWinPos-Left=-30\nWinPos-Top=500\n",
        "wrong_types": "[General]\nFarbMode=hello\nStiftdickeMode=@ByteArray(3)\nWinPos-Left=1, 2\n"
                       "Drucken-Breite=16\nDrucken-Hoehe=@ByteArray(short)\nAutoOpen=4294967296\n"
                       "WinPos-Top=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x1)\nMauszeigerMode=\" 2\"\n",
        "nan_lengths": "[General]\nDrucken-Breite=@ByteArray(\\0\\0\\0\\0\\0\\0\\xf8\\x7f)\n"
                       "Drucken-Hoehe=@ByteArray(\\0\\0\\0\\0\\0\\0\\xf0\\x7f)\n",
        "other_section": "[Other]\nFarbMode=12\n[General]\nFarbMode=13\n",
        "broken_lines": "[General\nFarbMode\n=5\nWerkzeugMode==3\n\\\n;comment\nStiftdickeMode=2 ; note\n",
        "bom_crlf": "\xef\xbb\xbf[General]\r\nFarbMode=14\r\nAutoClose=1\r\n",
        "escapes": "[General]\nFarb%4Dode=11\nWerkzeugMode=\\x33\nWinPos-Left=\"-0\"\nWinPos-Top=+5\n",
        "empty": "",
        "binary": "".join(chr(rng.randrange(256)) for _ in range(64)),
    }
    for name, text in files.items():
        write("settings_ini", name, text)


if __name__ == "__main__":
    shutil.rmtree(os.path.join(HERE, "corpus"), ignore_errors=True)
    number_text()
    settings_mapping()
    encoders()
    settings_ini()
