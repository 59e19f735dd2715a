#!/usr/bin/env python3
"""Draws Noteloom's 64 x 64 window icon and writes it as a PNG.

A dark rounded square with three fader tracks and their knobs above a row of
piano keys. Only the standard library is used (zlib for the PNG data).

    python3 resources/make_icon.py resources/noteloom_icon.png
"""
import struct
import sys
import zlib

SIZE = 64


def rounded_square_alpha(x, y, radius=10):
    """Coverage of the icon's rounded square at pixel (x, y), 0..255."""
    cx = min(max(x + 0.5, radius), SIZE - radius)
    cy = min(max(y + 0.5, radius), SIZE - radius)
    d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
    return int(max(0.0, min(1.0, radius - d + 0.5)) * 255)


def draw():
    pixels = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            a = rounded_square_alpha(x, y)
            if a:
                shade = 40 + y // 4
                pixels[y][x] = (shade, shade, shade + 24, a)

    def rect(x0, y0, x1, y1, colour):
        for y in range(y0, y1):
            for x in range(x0, x1):
                if pixels[y][x][3]:
                    pixels[y][x] = colour + (pixels[y][x][3],)

    # Three fader tracks with their knobs at different heights.
    for i, knob in enumerate((14, 24, 10)):
        x = 14 + i * 16
        rect(x + 2, 8, x + 4, 38, (20, 20, 28))
        rect(x - 2, knob, x + 8, knob + 6, (255, 196, 64))
        rect(x - 2, knob + 2, x + 8, knob + 3, (140, 100, 20))
    # A row of white keys with black keys between them.
    rect(8, 42, 56, 56, (245, 245, 245))
    for k in range(1, 6):
        rect(8 + k * 8 - 1, 42, 8 + k * 8, 56, (90, 90, 90))
    for k in (1, 2, 4, 5):
        rect(8 + k * 8 - 3, 42, 8 + k * 8 + 2, 50, (16, 16, 16))
    return pixels


def write_png(path, pixels):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    write_png(sys.argv[1] if len(sys.argv) > 1 else "noteloom_icon.png", draw())
