#!/usr/bin/env python3
"""Makes the Windows users' README.txt from the sections of README.md that
tell a user how to work with Noteloom, put into packaging/windows/README.txt.in
(the head and the tail that only Windows users need) where it says @SECTIONS@.

  users_readme.py README.md README.txt.in VERSION OUT

In README.md, passages for Linux alone stand between <!-- linux --> and
<!-- /linux --> and are left out; a passage for Windows alone is written as a
comment, <!-- windows ... -->, which the Markdown view does not show and
README.txt does. The Markdown becomes plain text for Notepad: headings
underlined, paragraphs and list items wrapped at 76 columns, tables as one
entry per row, code as it is, indented, and Windows line ends.
"""
import re
import sys
import textwrap

# The sections, by their headings, in the order README.txt gives them.
SECTIONS = [
    "Learning a controller",
    "Keys",
    "Undo and Redo",
    "Opening files, recent files and settings",
    "Banks, series, copy and paste",
    "Importing a controller profile",
    "Command-line companion",
]
WIDTH = 76


def sections(markdown):
    """{heading: its own lines, up to the next heading}, outside code."""
    found, current, in_code = {}, None, False
    for line in markdown.split("\n"):
        if line.startswith("```"):
            in_code = not in_code
        heading = None if in_code else re.match(r"#{1,6} (.*)", line)
        if heading:
            current = heading.group(1).strip()
            found[current] = []
        elif current is not None:
            found[current].append(line)
    return found


def for_windows(lines):
    """Leaves out the Linux passages and opens the Windows ones."""
    kept, linux, windows = [], False, False
    for line in lines:
        stripped = line.strip()
        if stripped == "<!-- linux -->":
            linux = True
        elif stripped == "<!-- /linux -->":
            linux = False
        elif stripped == "<!-- windows":
            windows = True
        elif windows and stripped == "-->":
            windows = False
        elif not linux:
            kept.append(line)
    if linux or windows:
        raise SystemExit("users_readme: a passage marked for one system is not closed")
    return kept


def plain(text):
    """Inline Markdown as plain text."""
    text = re.sub(r"!\[[^\]]*\]\([^)]*\)", "", text)  # pictures
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", text)  # links: their text
    text = re.sub(r"\*\*([^*]+)\*\*", r"\1", text)
    text = re.sub(r"(?<![\w*])\*([^*\s][^*]*)\*(?![\w*])", r"\1", text)
    text = text.replace("`", "")
    text = text.replace("<br>", " ")
    return re.sub(r"\s+", " ", text).strip()


def wrap(text, first, rest):
    return textwrap.wrap(text, WIDTH, initial_indent=first, subsequent_indent=rest,
                         break_long_words=False, break_on_hyphens=False) or [first.rstrip()]


def table(rows):
    """One entry per row: its first cell, then the others (named by their
    column when there are more than two)."""
    cells = [[plain(c) for c in row.strip().strip("|").split("|")] for row in rows]
    header, body = cells[0], [r for r in cells[2:]]
    out = []
    for row in body:
        if len(row) == 2:
            text = row[0] + ": " + row[1]
        else:
            text = row[0] + ": " + "; ".join(
                (header[i] + ": " if header[i] else "") + row[i] for i in range(1, len(row)))
        out += wrap(text, "  - ", "    ")
    return out


CODE = set()  # the lines of code, kept as they are, however long


def render(lines):
    out, paragraph, indent = [], [], None
    item = re.compile(r"( *)([-*]|\d+\.) (.*)")

    def flush():
        nonlocal paragraph, indent
        if paragraph:
            first, rest = indent if indent else ("", "")
            out.extend(wrap(" ".join(paragraph), first, rest))
        paragraph, indent = [], None

    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("```") or line.lstrip().startswith("```"):
            flush()
            i += 1
            code = []
            while i < len(lines) and not lines[i].lstrip().startswith("```"):
                code.append(lines[i])
                i += 1
            margin = min((len(c) - len(c.lstrip()) for c in code if c.strip()), default=0)
            for c in code:
                out.append(("  " + c[margin:]).rstrip())
                CODE.add(out[-1])
            out.append("")
            i += 1
            continue
        if line.lstrip().startswith("|"):
            flush()
            rows = []
            while i < len(lines) and lines[i].lstrip().startswith("|"):
                rows.append(lines[i])
                i += 1
            out.extend(table(rows))
            out.append("")
            continue
        if not line.strip():
            flush()
            if out and out[-1] != "":
                out.append("")
            i += 1
            continue
        match = item.match(line)
        if match:
            flush()
            depth = len(match.group(1))
            bullet = match.group(2)
            mark = "- " if bullet in "-*" else bullet + " "
            indent = (" " * depth + mark, " " * (depth + len(mark)))
            paragraph = [plain(match.group(3))]
        else:
            lead = len(line) - len(line.lstrip())
            # A line indented less than the list item's text starts a
            # paragraph of its own at its indentation.
            if paragraph and indent and lead < len(indent[1]):
                flush()
            if not paragraph:
                indent = (" " * lead, " " * lead)
            paragraph.append(plain(line))
        i += 1
    flush()
    while out and out[-1] == "":
        out.pop()
    return out


def main():
    readme, template, version, target = sys.argv[1:5]
    found = sections(open(readme, encoding="utf-8").read())
    body = []
    for title in SECTIONS:
        if title not in found:
            raise SystemExit("users_readme: README.md has no section \"%s\"" % title)
        lines = render(for_windows(found[title]))
        body += [title, "-" * len(title), ""] + lines + ["", ""]
    text = open(template, encoding="utf-8").read()
    text = text.replace("@PROJECT_VERSION@", version)
    text = text.replace("@SECTIONS@", "\n".join(body).rstrip("\n"))
    too_long = [l for l in text.split("\n") if len(l) > WIDTH and l not in CODE and " " in l.strip()]
    if too_long:
        raise SystemExit("users_readme: lines longer than %d columns:\n%s" % (WIDTH, "\n".join(too_long)))
    with open(target, "w", encoding="utf-8", newline="\r\n") as out:
        out.write(text)


if __name__ == "__main__":
    main()
