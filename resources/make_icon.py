#!/usr/bin/env python3
"""Draws Noteloom's icon: the window icon and the desktop theme's icons.

A dark rounded square with three fader tracks and their knobs above a row of
piano keys. The drawing is one list of shapes on a 64 x 64 grid; every
picture is made from it: PNGs at any size (the shapes scaled, edges
anti-aliased by their exact pixel coverage) and a scalable SVG. At 64 x 64
every edge falls on a pixel border, so that size is drawn without blur.
Only the standard library is used (zlib for the PNG data).

    python3 resources/make_icon.py resources/noteloom_icon.png   # window icon
    python3 resources/make_icon.py --theme DIR                   # hicolor icons
    python3 resources/make_icon.py --ico noteloom.ico            # Windows icon

--theme writes DIR/hicolor/NxN/apps/org.noteloom.Noteloom.png for every size
of THEME_SIZES and DIR/hicolor/scalable/apps/org.noteloom.Noteloom.svg.
--ico writes one Windows icon file holding every size of WINDOWS_SIZES: the
small ones as 32-bit bitmaps with their transparency mask, which every
Windows version reads, the 256-pixel one as PNG.
"""
import argparse
import os
import struct
import zlib

GRID = 64
RADIUS = 10
THEME_SIZES = (16, 32, 48, 64, 128, 256)
WINDOWS_SIZES = (16, 32, 48, 256)
ICON_NAME = "org.noteloom.Noteloom"
WINDOW_ICON_SIZE = 64


def background_shade(grid_y):
    """Colour of the rounded square at grid height grid_y: darker at the top."""
    shade = 40 + int(grid_y // 4)
    return (shade, shade, shade + 24)


def shapes():
    """The icon's rectangles on the 64 x 64 grid, painted in this order:
    (x0, y0, x1, y1, colour)."""
    result = []
    # Three fader tracks with their knobs at different heights.
    for i, knob in enumerate((14, 24, 10)):
        x = 14 + i * 16
        result.append((x + 2, 8, x + 4, 38, (20, 20, 28)))
        result.append((x - 2, knob, x + 8, knob + 6, (255, 196, 64)))
        result.append((x - 2, knob + 2, x + 8, knob + 3, (140, 100, 20)))
    # A row of white keys with black keys between them.
    result.append((8, 42, 56, 56, (245, 245, 245)))
    for k in range(1, 6):
        result.append((8 + k * 8 - 1, 42, 8 + k * 8, 56, (90, 90, 90)))
    for k in (1, 2, 4, 5):
        result.append((8 + k * 8 - 3, 42, 8 + k * 8 + 2, 50, (16, 16, 16)))
    return result


def rounded_square_alpha(x, y, size):
    """Coverage of the rounded square at pixel (x, y) of a size x size
    picture, 0..255."""
    radius = RADIUS * size / GRID
    cx = min(max(x + 0.5, radius), size - radius)
    cy = min(max(y + 0.5, radius), size - radius)
    d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
    return int(max(0.0, min(1.0, radius - d + 0.5)) * 255)


def draw(size):
    """The icon as rows of (r, g, b, a) pixels, size x size."""
    scale = size / GRID
    pixels = []
    for y in range(size):
        row = []
        colour = background_shade((y + 0.5) / scale)
        for x in range(size):
            a = rounded_square_alpha(x, y, size)
            row.append(colour + (a,) if a else (0, 0, 0, 0))
        pixels.append(row)

    for x0, y0, x1, y1, colour in shapes():
        px0, py0, px1, py1 = x0 * scale, y0 * scale, x1 * scale, y1 * scale
        for y in range(int(py0), min(size, int(-(-py1 // 1)))):
            cover_y = min(py1, y + 1) - max(py0, y)
            for x in range(int(px0), min(size, int(-(-px1 // 1)))):
                cover = cover_y * (min(px1, x + 1) - max(px0, x))
                old = pixels[y][x]
                if cover <= 0 or not old[3]:
                    continue
                mixed = tuple(int(round(o + (c - o) * cover)) for o, c in zip(old[:3], colour))
                pixels[y][x] = mixed + (old[3],)
    return pixels


def png_bytes(pixels):
    size = len(pixels)
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    return png


def dib_bytes(pixels):
    """An icon image in the bitmap form of .ico files: a BITMAPINFOHEADER of
    twice the height, the BGRA rows bottom up, then the 1-bit AND mask
    (set where the picture is fully transparent), rows padded to 32 bits."""
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((px[2], px[1], px[0], px[3])) for row in reversed(pixels) for px in row)
    mask_row_bytes = (size + 31) // 32 * 4
    mask = b""
    for row in reversed(pixels):
        bits = bytearray(mask_row_bytes)
        for x, px in enumerate(row):
            if px[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + colour + mask


def ico_bytes(sizes):
    """A Windows .ico file with one image per size, smallest first."""
    images = []
    for size in sizes:
        pixels = draw(size)
        images.append((size, png_bytes(pixels) if size >= 256 else dib_bytes(pixels)))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        # Width and height 0 mean 256.
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, data in images)


def svg_text():
    def hex_colour(colour):
        return "#%02x%02x%02x" % colour

    top, bottom = background_shade(0), background_shade(GRID - 1)
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
        % (GRID, GRID, GRID, GRID),
        "  <title>Noteloom</title>",
        "  <defs>",
        '    <linearGradient id="shade" x1="0" y1="0" x2="0" y2="1">',
        '      <stop offset="0" stop-color="%s"/>' % hex_colour(top),
        '      <stop offset="1" stop-color="%s"/>' % hex_colour(bottom),
        "    </linearGradient>",
        "  </defs>",
        '  <rect width="%d" height="%d" rx="%d" fill="url(#shade)"/>' % (GRID, GRID, RADIUS),
    ]
    for x0, y0, x1, y1, colour in shapes():
        lines.append('  <rect x="%d" y="%d" width="%d" height="%d" fill="%s"/>'
                     % (x0, y0, x1 - x0, y1 - y0, hex_colour(colour)))
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def write(path, data):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def write_theme(directory):
    base = os.path.join(directory, "hicolor")
    for size in THEME_SIZES:
        write(os.path.join(base, "%dx%d" % (size, size), "apps", ICON_NAME + ".png"),
              png_bytes(draw(size)))
    write(os.path.join(base, "scalable", "apps", ICON_NAME + ".svg"), svg_text().encode("utf-8"))


def main():
    parser = argparse.ArgumentParser(description="Draws Noteloom's icons.")
    parser.add_argument("png", nargs="?", help="write the 64 x 64 window icon to this file")
    parser.add_argument("--theme", metavar="DIR", help="write the hicolor theme's icons under DIR")
    parser.add_argument("--ico", metavar="FILE", help="write the Windows icon file")
    args = parser.parse_args()
    if not args.png and not args.theme and not args.ico:
        parser.error("give a PNG file, --theme DIR or --ico FILE")
    if args.png:
        write(args.png, png_bytes(draw(WINDOW_ICON_SIZE)))
    if args.theme:
        write_theme(args.theme)
    if args.ico:
        write(args.ico, ico_bytes(WINDOWS_SIZES))


if __name__ == "__main__":
    main()
