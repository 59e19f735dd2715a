#!/usr/bin/env bash
# noteloom.exe under Wine on a virtual X server of its own, driven like a
# user with xdotool: the "Midi Editor" window opens, its port choice says
# "No midi" (Wine offers no MIDI input here), Save through the menu writes
# the empty document, and "Exit" ends the program.
#   gui_test.sh NOTELOOM_EXE WINDOW_PROBE_EXE LINUX_CLI FIXTURES
set -uo pipefail
gui_exe=$1 probe_exe=$2 linux_cli=$3 fixtures=$4

# shellcheck source=session.sh
. "$(dirname "$0")/session.sh"
work=$(mktemp -d)
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  "$WINESERVER" -k >/dev/null 2>&1
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
die() { echo "FAIL: $*" >&2; exit 1; }
probe() { "$WINE" "$probe_exe" "$@" </dev/null; }

start_display "$work"

# A Wine session of this display only.
"$WINESERVER" -k >/dev/null 2>&1
mkdir -p "$work/docs"
cd "$work/docs" || exit 1
"$WINE" "$gui_exe" </dev/null >"$work/program.out" 2>&1 &
program_pid=$!

probe wait "Midi Editor" 90 || die "no \"Midi Editor\" window"
for _ in $(seq 30); do
  probe has-text "Midi Editor" "No midi" 2>/dev/null && break
  sleep 1
done
probe has-text "Midi Editor" "No midi" || die "the port choice does not say \"No midi\""

focus "Midi Editor"

# Main > Save: the document has no file yet, so it asks for one.
menu Down Down Down
probe wait "Save file as ..." 30 || die "Save did not ask for a file"
sleep 1
target="$work/docs/saved-from-windows"
"$XDOTOOL" type --delay 50 "$(printf 'Z:%s' "${target//\//\\}")"
"$XDOTOOL" key Return
for _ in $(seq 100); do [ -e "$target.vtmidi" ] && break; sleep 0.2; done
[ -e "$target.vtmidi" ] || die "nothing saved at $target.vtmidi ($(ls -A "$work/docs"))"
sleep 1
# The empty document, as the Linux build writes it.
"$linux_cli" normalize "$fixtures/empty.vtmidi" "$work/expected" >/dev/null || die "Linux noteloom-cli failed"
cmp "$work/expected.vtmidi" "$target.vtmidi" || die "the saved file differs from the Linux build's"

# Main > Exit: the last item.
probe wait "Midi Editor" 5 || die "the window went away after saving"
menu Up
for _ in $(seq 150); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$program_pid" 2>/dev/null; then die "the program did not end through Exit"; fi
wait "$program_pid"
status=$?
program_pid=
[ "$status" -eq 0 ] || die "the program ended with status $status"
echo "noteloom.exe: window, \"No midi\", Save and Exit work"
