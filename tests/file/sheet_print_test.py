#!/usr/bin/env python3
"""The sheet's HTML page in a real browser: valid for tidy, printed by
headless Chromium to PDF on Letter and on A4, portrait; the text read back
from the PDF holds every Control and Action text of the CSV, in the CSV's
order; every word stands inside its page; no page is blank.

Usage: sheet_print_test.py NOTELOOM_CLI FILE.vtmidi
"""

import csv
import io
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, timeout=120, **kwargs)


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def sheet(cli, path, form):
    result = run([cli, "sheet", path, form])
    if result.returncode != 0:
        fail(f"noteloom-cli sheet {form}: {result.stderr.decode(errors='replace')}")
    return result.stdout.decode("utf-8")


def print_to_pdf(html_path, pdf_path):
    profile = tempfile.mkdtemp(prefix="noteloom-chromium-")
    try:
        args = ["chromium", "--headless", "--disable-gpu", "--no-first-run",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--user-data-dir=" + profile,
                "--no-pdf-header-footer", "--print-to-pdf=" + pdf_path]
        # Chromium's sandbox refuses to run as root.
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        result = run(args + ["file://" + html_path])
        if result.returncode != 0 or not os.path.exists(pdf_path):
            fail("chromium did not print the page: " + result.stderr.decode(errors="replace")[-2000:])
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def png_pixels(path):
    """The darkest channel of each pixel of an 8-bit grey or RGB PNG, row by row."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, width, height, bpp, idat = 8, 0, 0, 1, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (0, 2), f"{path}: depth {depth}, colour type {colour}"
            bpp = 1 if colour == 0 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for x in range(stride):
            a = row[x - bpp] if x >= bpp else 0
            b = previous[x]
            c = previous[x - bpp] if x >= bpp else 0
            if kind == 1:
                row[x] = (row[x] + a) & 0xFF
            elif kind == 2:
                row[x] = (row[x] + b) & 0xFF
            elif kind == 3:
                row[x] = (row[x] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[x] = (row[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append([min(row[x:x + bpp]) for x in range(0, stride, bpp)])
        previous = row
    return rows


def check_printed(folder, html, tokens, paper):
    html_path = os.path.join(folder, f"sheet-{paper}.html")
    pdf_path = os.path.join(folder, f"sheet-{paper}.pdf")
    # Letter is the browser's own paper; A4 as a print dialog would choose it.
    if paper == "A4":
        html = html.replace("</style>", "@page { size: A4 portrait; }\n</style>", 1)
    with open(html_path, "w", encoding="utf-8") as out:
        out.write(html)
    print_to_pdf(html_path, pdf_path)

    info = run(["pdfinfo", pdf_path]).stdout.decode()
    size = re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", info)
    pages = int(re.search(r"Pages:\s+(\d+)", info).group(1))
    width, height = float(size.group(1)), float(size.group(2))
    expected = {"Letter": (612, 792), "A4": (595.28, 841.89)}[paper]
    if abs(width - expected[0]) > 1 or abs(height - expected[1]) > 1:
        fail(f"{paper}: the PDF's pages are {width} x {height} pts")

    # The text as laid out on the pages.
    text = run(["pdftotext", "-layout", "-enc", "UTF-8", pdf_path, "-"]).stdout.decode("utf-8")
    heads = [text.find(title) for title in ("\nBy control", "\nBy playback", "\nGlobal actions")]
    if min(heads) < 0 or sorted(heads) != heads:
        fail(f"{paper}: the sections are not all there, in order:\n{text}")
    by_control, by_playback, rest = text[heads[0]:heads[1]], text[heads[1]:heads[2]], text[heads[2]:]

    # By control and the global actions hold their texts in the CSV's order
    # (every run of white space read as one blank).
    for section, wanted in ((by_control, tokens["By control"]), (rest, tokens["Global"])):
        flat, at = " ".join(section.split()), 0
        for token in wanted:
            found = flat.find(" ".join(token.split()), at)
            if found < 0:
                fail(f"{paper}: '{token}' not found in order in:\n{section}")
            at = found

    # By playback: a cell's controls stand one to a line, so a playback's
    # line may go on below its first; each playback's controls stand in its
    # own lines, and the playbacks come in the CSV's order.
    blocks = []
    for line in by_playback.splitlines()[1:]:
        if not line.strip() or line.split()[0] == "Playback":
            continue
        start = re.match(r"(\d+)\s", line)
        if start:
            blocks.append((int(start.group(1)), line[start.end():]))
        elif blocks:
            blocks[-1] = (blocks[-1][0], blocks[-1][1] + "\n" + line)
    numbers = [number for number, _ in tokens["By playback"]]
    if [number for number, _ in blocks] != sorted(set(numbers), key=numbers.index):
        fail(f"{paper}: the playbacks printed are {[n for n, _ in blocks]}:\n{by_playback}")
    cells = dict(blocks)
    for number, control in tokens["By playback"]:
        if not re.search(r"(?<!\S)" + re.escape(control) + r"(?![\w])", cells[number]):
            fail(f"{paper}: playback {number} does not show {control}:\n{cells[number]}")
    count = sum(len(v) for v in tokens.values())

    # Every word stands inside the page.
    boxes = run(["pdftotext", "-bbox", pdf_path, "-"]).stdout.decode("utf-8")
    for match in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)"',
                             boxes):
        x0, y0, x1, y1 = map(float, match.groups())
        if x0 < 0 or y0 < 0 or x1 > width or y1 > height:
            fail(f"{paper}: a word stands outside its page: {match.group(0)}")

    # No page is blank.
    prefix = os.path.join(folder, f"page-{paper}")
    result = run(["pdftoppm", "-png", "-gray", "-r", "40", pdf_path, prefix])
    if result.returncode != 0:
        fail("pdftoppm: " + result.stderr.decode(errors="replace"))
    images = sorted(f for f in os.listdir(folder) if f.startswith(f"page-{paper}") and f.endswith(".png"))
    if len(images) != pages:
        fail(f"{paper}: {pages} pages in the PDF, {len(images)} pictures")
    for image in images:
        rows = png_pixels(os.path.join(folder, image))
        dark = sum(1 for row in rows for v in row if v < 160)
        if dark < 200:
            fail(f"{paper}: {image} is blank ({dark} dark pixels)")
    print(f"{paper}: {pages} page(s), {count} texts in order")


def long_file(folder):
    """A file of 263 rows, bound to every playback and to many global
    actions: pages enough to break tables across them. One channel, as most
    controllers send on."""
    globals_ = ["BUTTON_GOMASTER", "BUTTON_CLEAR", "BUTTON_PAGEUP", "BUTTON_PAGEDOWN",
                "EXECUTOR_PAGE_UP", "BUTTON_EXECUTOR_LINE_02", "BUTTON_EXECUTOR_16_06"]
    kinds = ["SELECT", "GO", "FLASH", "REL", "PREV", "NEXT", "PAUSE"]
    buttons, faders = [], []
    for i in range(256):
        note, change = i % 128, i >= 128
        action = f"BUTTON_{kinds[i % 7]} {i % 30 + 1}" if i % 4 else globals_[i % len(globals_)]
        mode = 'on_press="True" change_note="True"' if change else 'on_press="False"'
        buttons.append(f'\t\t<BUTTON action="{action}" note="{note}" octave="0" on_release="True" {mode} />')
    for playback in range(8):
        master = ' master="True"' if playback == 0 else ""
        faders.append(f'\t\t<FADER note="{playback}" octave="0"{master} playback_number="{playback}" />')
    path = os.path.join(folder, "long.vtmidi")
    with open(path, "w", encoding="utf-8") as out:
        out.write('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<MIDIMAP>\n'
                  "\t<BUTTONS>\n" + "\n".join(buttons) + "\n\t</BUTTONS>\n"
                  "\t<FADERS>\n" + "\n".join(faders) + "\n\t</FADERS>\n</MIDIMAP>\n")
    return path


def main():
    cli = sys.argv[1]
    scratch = tempfile.mkdtemp(prefix="noteloom-sheets-")
    try:
        for path in sys.argv[2:] + [long_file(scratch)]:
            print(os.path.basename(path))
            check_file(cli, path)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def check_file(cli, path):
    html = sheet(cli, path, "--html")
    records = list(csv.DictReader(io.StringIO(sheet(cli, path, "--csv"), newline="")))
    if not records:
        fail("the CSV holds no record")

    # The texts the print must show, by section, in the CSV's order: a
    # row's control before its action; a playback's controls; a global
    # action (once) before its controls.
    tokens = {"By control": [], "By playback": [], "Global": []}
    last_global = None
    for record in records:
        section = record["Section"]
        if section == "By control":
            tokens[section] += [record["Control"], record["Action"]]
        elif section == "By playback":
            tokens[section].append((int(record["Playback"]), record["Control"]))
        elif section == "Global":
            if record["Action"] != last_global:
                tokens[section].append(record["Action"])
                last_global = record["Action"]
            tokens[section].append(record["Control"])
        else:
            fail("a CSV record of no section: " + repr(record))

    folder = tempfile.mkdtemp(prefix="noteloom-sheet-")
    try:
        page = os.path.join(folder, "sheet.html")
        with open(page, "w", encoding="utf-8") as out:
            out.write(html)
        tidy = run(["tidy", "-e", "-q", page])
        if tidy.returncode >= 2 or tidy.stderr.strip():
            fail("tidy reports errors:\n" + tidy.stderr.decode(errors="replace"))
        for paper in ("Letter", "A4"):
            check_printed(folder, html, tokens, paper)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
