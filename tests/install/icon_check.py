#!/usr/bin/env python3
"""Checks the installed hicolor icons against each other and the window icon.

    icon_check.py HICOLOR_DIR WINDOW_ICON_PNG

Every theme size is a square RGBA PNG of its size; the 64 x 64 one is the
window icon byte for byte; the scalable SVG, rendered at 64 x 64 by
rsvg-convert, shows the same picture as the 64 x 64 PNG. Prints one line per
fault and exits 1 on any.
"""
import os
import struct
import subprocess
import sys
import zlib

SIZES = (16, 32, 48, 64, 128, 256)
NAME = "org.noteloom.Noteloom"


def decode_png(data):
    """(width, height, rows of RGBA bytes) of an 8-bit RGBA, non-interlaced PNG."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if tag == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif tag == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 6, 0):
        raise ValueError("not 8-bit RGBA non-interlaced: depth %d colour %d" % (depth, colour))
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            upper_left = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - upper_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - upper_left)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else upper_left)
                line[i] = (line[i] + pred) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def premultiplied(rows):
    """Colour weighted by coverage, so fully transparent pixels compare equal."""
    out = []
    for row in rows:
        for i in range(0, len(row), 4):
            a = row[i + 3]
            out.extend((row[i] * a // 255, row[i + 1] * a // 255, row[i + 2] * a // 255, a))
    return out


def main():
    theme, window_icon = sys.argv[1], sys.argv[2]
    faults = []
    for size in SIZES:
        path = os.path.join(theme, "%dx%d" % (size, size), "apps", NAME + ".png")
        try:
            with open(path, "rb") as f:
                width, height, _ = decode_png(f.read())
        except (OSError, ValueError) as e:
            faults.append("%s: %s" % (path, e))
            continue
        if (width, height) != (size, size):
            faults.append("%s is %d x %d" % (path, width, height))

    png64 = os.path.join(theme, "64x64", "apps", NAME + ".png")
    with open(png64, "rb") as a, open(window_icon, "rb") as b:
        if a.read() != b.read():
            faults.append("the 64 x 64 theme icon is not the window icon")

    svg = os.path.join(theme, "scalable", "apps", NAME + ".svg")
    render = subprocess.run(["rsvg-convert", "-w", "64", "-h", "64", svg],
                            capture_output=True, check=False)
    if render.returncode != 0:
        faults.append("rsvg-convert cannot render %s: %s" % (svg, render.stderr.decode()))
    else:
        with open(png64, "rb") as f:
            drawn = premultiplied(decode_png(f.read())[2])
        rendered = premultiplied(decode_png(render.stdout)[2])
        # Only the background's gradient and the corners' anti-aliasing may
        # differ, by a few levels.
        mean = sum(abs(x - y) for x, y in zip(drawn, rendered)) / len(drawn)
        far = sum(1 for x, y in zip(drawn, rendered) if abs(x - y) > 48)
        print("SVG against the 64 x 64 PNG: mean difference %.2f, %d values off by more than 48"
              % (mean, far))
        if mean > 3 or far > 0:
            faults.append("the SVG does not show the picture of the 64 x 64 PNG")

    for fault in faults:
        print("FAIL:", fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
