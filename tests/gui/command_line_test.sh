#!/usr/bin/env bash
# The editor started as a shell or a file manager starts it, under the C
# locale: a file named with characters outside ASCII opens (it becomes the
# newest recent file in the settings, written in UTF-8, and no error box
# shows), the names after it are ignored with one line on standard error,
# a missing file and a name that is not UTF-8 bring up "Error loading the
# file" over the window, and a save past the file size limit (ulimit -f)
# brings up its error box while the editor runs on.
#   command_line_test.sh PROGRAM
set -uo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
xvfb_pid=
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
. "$(dirname "$0")/xvfb.sh"
start_xvfb "$work" 1280x1024x24
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config LC_ALL=C
export JACK_DEFAULT_SERVER=noteloom-cmdline-$$
mkdir -p "$HOME" "$work/Größe ö"
show="$work/Größe ö/Bühne ♪.vtmidi"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<MIDIMAP><BUTTONS><BUTTON action="BUTTON_GO 1" note="36" octave="0" on_release="True" on_press="False" /></BUTTONS></MIDIMAP>\n' >"$show"

window() { xwininfo -name "$1" >/dev/null 2>&1; }
# The main window: its title ends in "Midi Editor", after the file's name.
main_window() { xdotool search --onlyvisible --name 'Midi Editor$' 2>/dev/null | grep -q .; }
wait_main_window() {
  for _ in $(seq 100); do
    main_window && return 0
    sleep 0.1
  done
  return 1
}
wait_window() {  # NAME: shown within ten seconds
  for _ in $(seq 100); do
    window "$1" && return 0
    sleep 0.1
  done
  return 1
}
stop() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=
}

# A name outside ASCII, relative to the current folder, and two more.
(cd "$work/Größe ö" && exec "$program" "Bühne ♪.vtmidi" "second.vtmidi" "third one.vtmidi") \
  >"$work/out" 2>"$work/err" &
pid=$!
wait_main_window || fail "no main window: $(cat "$work/err")"
settings=$HOME/config/noteloom/noteloom.conf
for _ in $(seq 50); do
  grep -qF "File1=$show" "$settings" 2>/dev/null && break
  sleep 0.1
done
grep -qF "File1=$show" "$settings" 2>/dev/null || fail "the file named did not open (settings: $(cat "$settings" 2>&1))"
window "Error loading the file" && fail "an error box came up"
stop
[ "$(stat -c %a "$HOME/config/noteloom")" = 700 ] || fail "the settings' folder is not private"
ignored=$(grep -c '^noteloom: ' "$work/err")
[ "$ignored" = 1 ] || fail "$ignored lines about ignored names, not one: $(cat "$work/err")"
grep -qF "noteloom: opens one file at a time; ignored: \"$work/Größe ö/second.vtmidi\" \"$work/Größe ö/third one.vtmidi\"" "$work/err" \
  || fail "the line about the ignored names: $(grep '^noteloom: ' "$work/err")"

# A missing file: its error over the window, which stays.
"$program" "$work/missing.vtmidi" >"$work/out" 2>"$work/err" &
pid=$!
wait_window "Error loading the file" || fail "no error box for a missing file"
main_window || fail "no main window behind the error box"
stop
# A name that is not UTF-8: its error over the window, not silence.
"$program" "$work/bad"$'\xff\xfe'".vtmidi" >"$work/out" 2>"$work/err" &
pid=$!
wait_window "Error loading the file" || fail "no error box for a name that is not UTF-8"
window "Midi Editor" || fail "no main window behind the error box"
stop

# A save past the user's file size limit (ulimit -f): its error box, and the
# editor runs on with its table; the file stays whole.
big="$work/big.vtmidi"
python3 - "$big" <<'PY'
import sys
# An unnumbered action: no doubles to ask about before the save.
rows = ''.join('<BUTTON action="BUTTON_CLEAR" note="%d" octave="%d" />' % (i % 128, i // 128)
               for i in range(500))
open(sys.argv[1], 'w').write('<MIDIMAP><BUTTONS>' + rows + '</BUTTONS></MIDIMAP>\n')
PY
before=$(md5sum <"$big")
(ulimit -f 8 && exec "$program" "$big") >"$work/out" 2>"$work/err" &
pid=$!
wait_window "Midi Editor" || fail "no main window under ulimit -f"
sleep 1
id=$(xdotool search --name "Midi Editor$" | head -n1)
xdotool windowfocus --sync "$id" key --clearmodifiers ctrl+s
wait_window "Error writing the file" || fail "no error box for a save past the file size limit"
kill -0 "$pid" 2>/dev/null || fail "the editor died under ulimit -f"
window "Midi Editor" || fail "the main window is gone"
[ "$(md5sum <"$big")" = "$before" ] || fail "the file changed"
stop

echo "command line: ok"
