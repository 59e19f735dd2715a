#!/usr/bin/env bash
# noteloom.exe under Wine on a virtual X server of its own, driven like a
# user with xdotool (real keys and clicks), looked at from the outside with
# window_probe:
#   - the "Midi Editor" window opens, its port choice says "No midi" (Wine
#     offers no MIDI input here), Save through the menu writes the empty
#     document as the Linux build does;
#   - the action chooser: one Tab from the list reaches "Ok", the next
#     "Cancel"; "flash 2" and Enter bind BUTTON_FLASH 2; keypad Enter on an
#     untouched chooser changes nothing; a double-click binds the entry;
#   - after the first row, after a load and maximised, the window shows
#     exactly what it shows once a minimise and a restore have repainted all
#     of it: every label whole, no black strip, no control twice;
#   - the message boxes, the file dialog and the action chooser stand
#     centred over the main window;
#   - made as small as it goes, the window still shows every control whole;
#   - "Exit" ends the program (after "Unsaved changes", answered No).
# The pictures stay in OUT_DIR (main-window-*.png).
#   gui_test.sh NOTELOOM_EXE WINDOW_PROBE_EXE LINUX_CLI FIXTURES OUT_DIR
set -uo pipefail
gui_exe=$1 probe_exe=$2 linux_cli=$3 fixtures=$4 out_dir=$5

# shellcheck source=session.sh
. "$(dirname "$0")/session.sh"
# The control with the keyboard focus: "CLASS TEXT".
focused() { probe focus "Midi Editor"; }
focus_is() { [ "$(focused)" = "$1" ]; }
expect_focus() {
  until_true 10 focus_is "$1" || die "$2: the focus is on \"$(focused)\", not \"$1\""
}
# The detail pane shows the selected row's action.
expect_action() {
  until_true 10 probe has-text "Midi Editor" "$1" || die "$2: the row's action is not $1"
}
# click TEXT: a click on the main window's control that shows TEXT.
click() {
  local at
  at=$(probe where "Midi Editor" "$1") || die "no control \"$1\""
  # shellcheck disable=SC2086
  "$XDOTOOL" mousemove $at click 1
}
# The action chooser, opened by "SetAction", with the focus in its list.
open_chooser() {
  click SetAction
  expect_focus "listbox " "SetAction"
}
chooser_closed() {
  local now
  now=$(focused)
  [ "$now" != "listbox " ] && [ "$now" != "button Ok" ] && [ "$now" != "button Cancel" ]
}
expect_chooser_closed() { until_true 10 chooser_closed || die "$1: the chooser is still open"; }
# repaint NAME: the picture of the window as shown is the same as after a
# minimise and restore; kept as OUT_DIR/main-window-NAME.png.
repaint() {
  local result
  result=$(probe repaint "Midi Editor" "$(winpath "$work/$1.bmp")")
  local status=$?
  echo "$1: $result"
  [ -s "$work/$1.bmp" ] && png "$work/$1.bmp" "$out_dir/main-window-$1.png"
  if [ "$status" -ne 0 ]; then
    [ -s "$work/$1.bmp.repainted.bmp" ] &&
      png "$work/$1.bmp.repainted.bmp" "$out_dir/main-window-$1-repainted.png"
    die "$1: the window differs from its repainted self ($out_dir/main-window-$1*.png)"
  fi
}
# Answers "Unsaved changes" with No, from the keyboard.
dont_save() {
  probe wait "Unsaved changes" 30 >/dev/null || die "$1 did not ask about unsaved changes"
  sleep 1
  dressed "Unsaved changes"
  "$XDOTOOL" key n
  probe gone "Unsaved changes" 10 >/dev/null || die "\"Unsaved changes\" did not close"
}

start_display "$work"

# A Wine session of this display only, and the window's first start: no
# place or recent files kept from an earlier run.
"$WINESERVER" -k >/dev/null 2>&1
"$WINE" reg delete 'HKCU\Software\Noteloom' /f </dev/null >/dev/null 2>&1
mkdir -p "$work/docs" "$out_dir"
cd "$work/docs" || exit 1
"$WINE" "$gui_exe" </dev/null >"$work/program.out" 2>&1 &
program_pid=$!

probe wait "Midi Editor" 90 >/dev/null || die "no \"Midi Editor\" window"
until_true 30 probe has-text "Midi Editor" "No midi" || die "the port choice does not say \"No midi\""
repaint start

focus "Midi Editor"

# Main > Save: the document has no file yet, so it asks for one.
menu Down Down Down
probe wait "Save file as ..." 30 >/dev/null || die "Save did not ask for a file"
sleep 1
# No profile imported, no port open: the name offered is "mapping.vtmidi".
until_true 10 probe has-text "Save file as ..." "mapping.vtmidi" || die "\"Save as\" does not offer mapping.vtmidi"
target="$work/docs/saved-from-windows"
save_to "$target"
# The empty document, as the Linux build writes it.
"$linux_cli" normalize "$fixtures/empty.vtmidi" "$work/expected" >/dev/null || die "Linux noteloom-cli failed"
cmp "$work/expected.vtmidi" "$target.vtmidi" || die "the saved file differs from the Linux build's"
probe wait "Midi Editor" 5 >/dev/null || die "the window went away after saving"

# Main > Simulate Key (the third item from the end), Enter: the first row,
# a button on channel 0, note 1, selected.
menu Up Up Up
probe wait "Select key" 30 >/dev/null || die "Simulate Key did not open"
sleep 1
"$XDOTOOL" key Return
probe gone "Select key" 10 >/dev/null || die "Enter did not close \"Select key\""
expect_action BUTTON_DBO "the first row"
repaint first-row

# The chooser from the keyboard: Tab goes from the list to "Ok", then to
# "Cancel"; Escape closes it.
open_chooser
dressed "Action for 0/01"
"$XDOTOOL" key Tab
expect_focus "button Ok" "one Tab from the list"
"$XDOTOOL" key Tab
expect_focus "button Cancel" "two Tabs from the list"
"$XDOTOOL" key Escape
expect_chooser_closed Escape

# Typing finds the entry, Enter binds it.
open_chooser
"$XDOTOOL" type --delay 150 "flash 2"
"$XDOTOOL" key Return
expect_chooser_closed "\"flash 2\" and Enter"
expect_action "BUTTON_FLASH 2" "\"flash 2\" and Enter"

# A file whose row has an action the list does not hold: the list
# preselects its first entry, and Enter must not bind that.
printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' '<MIDIMAP>' '<BUTTONS>' \
  '<BUTTON action="BUTTON_CUSTOM_7" note="1" octave="0" on_release="True" on_press="False" />' \
  '<BUTTON action="BUTTON_GO 1" note="36" octave="0" on_release="True" on_press="False" />' '</BUTTONS>' \
  '<FADERS>' '<FADER note="7" octave="1" master="True" playback_number="0" />' '</FADERS>' \
  '</MIDIMAP>' >"$work/docs/custom.vtmidi"
focus "Midi Editor"
# Main > Load: the changed table is asked about first.
menu Down
dont_save Load
probe wait "Choose a file" 30 >/dev/null || die "Load did not ask for a file"
sleep 1
dressed "Choose a file"
"$XDOTOOL" type --delay 50 "$(winpath "$work/docs/custom.vtmidi")"
"$XDOTOOL" key Return
probe gone "Choose a file" 10 >/dev/null || die "the file dialog did not close"
until_true 10 probe contains "Midi Editor" "custom.vtmidi" || die "the status bar does not name custom.vtmidi"
repaint after-load

# The same control again selects the loaded row.
focus "Midi Editor"
menu Up Up Up
probe wait "Select key" 30 >/dev/null || die "Simulate Key did not open"
sleep 1
"$XDOTOOL" key Return
probe gone "Select key" 10 >/dev/null || die "Enter did not close \"Select key\""
expect_action BUTTON_CUSTOM_7 "the loaded row"

# Keypad Enter at once: nothing was chosen, the row keeps its action.
open_chooser
"$XDOTOOL" key KP_Enter
expect_chooser_closed "keypad Enter"
sleep 1
expect_action BUTTON_CUSTOM_7 "keypad Enter on an untouched chooser"

# A double-click on an entry binds it.
open_chooser
entry=$(probe entry "Midi Editor" 3) || die "no fourth entry in view"
read -r x y name <<<"$entry"
"$XDOTOOL" mousemove "$x" "$y" click --repeat 2 --delay 100 1
expect_chooser_closed "a double-click on $name"
expect_action "$name" "a double-click on $name"

# Maximised: laid out anew, and drawn so. Without a window manager the
# window is given the whole screen, as maximising does.
probe command "Midi Editor" fill >/dev/null || die "the window did not take the whole screen"
repaint maximised

# As small as it goes: every control still whole (at 700 pixels wide the
# buttons and the note name were cut, at 290 high the status bar gone).
result=$(probe smallest "Midi Editor") || die "made small, the window cuts controls: $result"
echo "$result"

# Main > Exit: the last item.
focus "Midi Editor"
menu Up
dont_save Exit
for _ in $(seq 150); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$program_pid" 2>/dev/null; then die "the program did not end through Exit"; fi
wait "$program_pid"
status=$?
program_pid=
[ "$status" -eq 0 ] || die "the program ended with status $status"
echo "noteloom.exe: window, Save, the action chooser from the keyboard and the mouse, repainting and Exit work"
