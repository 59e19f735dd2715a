#!/usr/bin/env bash
# Makes docs/sheet.png, the picture of a printed sheet in the README: the
# sheet of a small controller's mapping (written below) as noteloom-cli
# writes its HTML page, printed to PDF by headless Chromium, and its first
# page turned into a PNG by pdftoppm.
#   scripts/sheet_picture.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-${NOTELOOM_BUILD_DIR:-build}}
[ -x "$build_dir/bin/noteloom-cli" ] || ./scripts/build.sh --target noteloom-cli

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/Desk A"
file="$work/Desk A/show.vtmidi"
{
  echo '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
  echo '<MIDIMAP>'
  echo '	<BUTTONS>'
  note=36
  for kind in GO FLASH SELECT; do
    for n in 1 2 3 4; do
      echo "		<BUTTON action=\"BUTTON_$kind $n\" note=\"$note\" octave=\"0\" on_release=\"True\" on_press=\"False\" />"
      note=$((note + 1))
    done
  done
  for action in BUTTON_PAUSE\ 1 BUTTON_GOMASTER BUTTON_CLEAR BUTTON_PAGEUP BUTTON_PAGEDOWN \
                BUTTON_EXECUTOR_01_01 BUTTON_EXECUTOR_01_02; do
    echo "		<BUTTON action=\"$action\" note=\"$note\" octave=\"0\" on_release=\"True\" on_press=\"False\" />"
    note=$((note + 1))
  done
  echo '	</BUTTONS>'
  echo '	<FADERS>'
  echo '		<FADER note="0" octave="0" master="True" playback_number="0" />'
  for n in 1 2 3 4; do
    echo "		<FADER note=\"$n\" octave=\"0\" playback_number=\"$n\" />"
  done
  echo '	</FADERS>'
  echo '</MIDIMAP>'
} >"$file"

"$build_dir/bin/noteloom-cli" sheet --html "$file" >"$work/sheet.html"
sandbox=()
[ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
chromium --headless --disable-gpu --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --user-data-dir="$work/profile" \
  --no-pdf-header-footer "${sandbox[@]}" --print-to-pdf="$work/sheet.pdf" \
  "file://$work/sheet.html" 2>/dev/null
pdftoppm -png -r 72 -f 1 -l 1 -singlefile "$work/sheet.pdf" docs/sheet
echo "docs/sheet.png"
