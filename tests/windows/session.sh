# Sourced by the tests that drive noteloom.exe under Wine: a folder of the
# test's own ($work), removed at the end with the program, the Wine session
# and the X server; an X server of the test's own, the program's menu
# worked from the keyboard as a user does, the program's windows read from
# the outside with window_probe ($probe_exe), and its pictures as PNG.
# Expects WINE, WINESERVER, XVFB and XDOTOOL.

work=$(mktemp -d)
program_pid=
xvfb_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  "$WINESERVER" -k >/dev/null 2>&1
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
die() { echo "FAIL: $*" >&2; exit 1; }
probe() { "$WINE" "$probe_exe" "$@" </dev/null | tr -d '\r'; return "${PIPESTATUS[0]}"; }
# Windows' path of a file here (drive Z: is the root).
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# until_true SECONDS COMMAND...: runs the command every half second until it
# succeeds.
until_true() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 2))); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.5
  done
  "$@" >/dev/null 2>&1
}

# save_to TARGET: types TARGET into the file dialog that is open, as a
# Windows path, in place of the name it offers, presses Enter and waits for
# TARGET.vtmidi to be written.
save_to() {
  "$XDOTOOL" key Home shift+End
  "$XDOTOOL" type --delay 50 "$(winpath "$1")"
  "$XDOTOOL" key Return
  for _ in $(seq 100); do [ -e "$1.vtmidi" ] && break; sleep 0.2; done
  [ -e "$1.vtmidi" ] || die "nothing saved at $1.vtmidi ($(ls -A "$(dirname "$1")"))"
  sleep 1
}

# dressed TITLE: the dialog stands centred over the main window. (Its icon
# cannot be read from outside here: Wine answers WM_GETICON from another
# process with none for every window of the program, and sets no X icon
# without a window manager.)
dressed() {
  local result
  result=$(probe centred "$1" "Midi Editor") || die "\"$1\" is not centred over the main window: $result"
}
# start_display WORK: Xvfb on a free display, which it names itself into
# WORK/display; exports DISPLAY.
start_display() {
  "$XVFB" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$1/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$1/display" ] && break; sleep 0.1; done
  [ -s "$1/display" ] || die "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$1/display")"
}

# focus TITLE: a click into the window's status bar, at its bottom right, so
# that the keyboard goes to the window.
focus() {
  local window
  # The main window's title names its file first ("show.vtmidi – Midi
  # Editor"): a title that ends in the one asked for, after a blank, counts.
  window=$("$XDOTOOL" search --sync --limit 1 --name "^(.* )?$1\$") || die "no X window \"$1\""
  eval "$("$XDOTOOL" getwindowgeometry --shell "$window")"
  "$XDOTOOL" mousemove --window "$window" $((WIDTH - 40)) $((HEIGHT - 6)) click 1
  sleep 1
}

# menu KEY...: F10 opens the menu bar and Down drops "Main" down on its first
# item; the keys move from there (Up goes round to the last item) and
# Return chooses.
menu() {
  "$XDOTOOL" key --delay 300 F10 Down "$@" Return
}

# png BMP PNG: window_probe's picture (32-bit top-down BMP) as a PNG.
png() {
  python3 - "$1" "$2" <<'EOF'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
offset, = struct.unpack_from("<I", data, 10)
width, height = struct.unpack_from("<ii", data, 18)
height = -height  # top-down rows of 32-bit BGRx pixels
rows = []
for y in range(height):
    row = data[offset + y * width * 4: offset + (y + 1) * width * 4]
    rows.append(b"\x00" + bytes(c for x in range(width) for c in (row[4 * x + 2], row[4 * x + 1], row[4 * x])))
def chunk(tag, body):
    return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
open(sys.argv[2], "wb").write(png)
EOF
}
