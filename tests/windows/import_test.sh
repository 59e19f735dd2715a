#!/usr/bin/env bash
# "Import Profile…" in noteloom.exe under Wine, from the keyboard as a user
# does it: a profile of the user's own in %USERPROFILE%\QLC+\InputProfiles
# is listed; Ctrl+I, its name typed and Enter, then the channel asked for
# ("2", as the grid counts) and Enter import its rows; "Save as" (after
# "Rows not bound", answered "Save anyway") writes exactly what
# `noteloom-cli import --channel 3` of the Linux build (which counts as the
# controller's manual, 1 to 16) writes for that profile.
#   import_test.sh NOTELOOM_EXE WINDOW_PROBE_EXE LINUX_CLI
set -uo pipefail
gui_exe=$1 probe_exe=$2 linux_cli=$3

# shellcheck source=session.sh
. "$(dirname "$0")/session.sh"

start_display "$work"
"$WINESERVER" -k >/dev/null 2>&1
"$WINE" reg delete 'HKCU\Software\Noteloom' /f </dev/null >/dev/null 2>&1

# The user's own profile folder, as Wine names it.
user_profile=$("$WINE" cmd /c 'echo %USERPROFILE%' </dev/null 2>/dev/null | tr -d '\r')
[ -n "$user_profile" ] || die "Wine names no USERPROFILE"
user_folder=$("$WINE" winepath -u "$user_profile" </dev/null 2>/dev/null | tr -d '\r')
[ -d "$user_folder" ] || die "no folder for USERPROFILE ($user_profile)"
profiles="$user_folder/QLC+/InputProfiles"
mkdir -p "$profiles"
profile="$profiles/Noteloom-Wine-Pads.qxi"
cat >"$profile" <<'PROFILE'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE InputProfile>
<InputProfile xmlns="http://www.qlcplus.org/InputProfile">
 <Manufacturer>Noteloom</Manufacturer>
 <Model>Wine Pads</Model>
 <Type>MIDI</Type>
 <Channel Number="164"><Name>Pad 1</Name><Type>Button</Type></Channel>
 <Channel Number="165"><Name>Pad 2</Name><Type>Slider</Type></Channel>
 <Channel Number="7"><Name>Volume</Name><Type>Slider</Type></Channel>
 <Channel Number="20"><Name>Mute</Name><Type>Button</Type></Channel>
 <Channel Number="513"><Name>Bend</Name><Type>Slider</Type></Channel>
</InputProfile>
PROFILE
trap 'rm -f "$profile"; cleanup' EXIT

mkdir -p "$work/docs"
cd "$work/docs" || exit 1
"$WINE" "$gui_exe" </dev/null >"$work/program.out" 2>&1 &
program_pid=$!
probe wait "Midi Editor" 90 >/dev/null || die "no \"Midi Editor\" window"
focus "Midi Editor"

# As fast as a person types: nothing waits for the chooser to fill.
"$XDOTOOL" key ctrl+i
probe wait "Import Profile" 30 >/dev/null || die "Ctrl+I did not open the profile chooser"
sleep 1
dressed "Import Profile"
"$XDOTOOL" type --delay 150 "wine pads"
"$XDOTOOL" key Return
# (The label's dashes are left out of the text looked for: the probe's
# arguments come through Wine's ANSI code page.)
until_true 20 probe contains "Import Profile" "15, as the grid shows it; the controller's manual counts 1" ||
  die "the profile chosen did not ask for its channel"
dressed "Import Profile"
"$XDOTOOL" type --delay 150 "2"
"$XDOTOOL" key Return
probe gone "Import Profile" 10 >/dev/null || die "the channel question did not close"

# Save as: the rows are new, so "Rows not bound" asks first.
"$XDOTOOL" key ctrl+shift+s
probe wait "Rows not bound" 30 >/dev/null || die "Save as did not ask about the rows not bound"
sleep 1
dressed "Rows not bound"
"$XDOTOOL" key alt+a
probe wait "Save file as ..." 30 >/dev/null || die "\"Save anyway\" did not ask for a file"
sleep 1
target="$work/docs/imported"
save_to "$target"

"$linux_cli" import --channel 3 "$profile" "$work/linux" >/dev/null || die "the Linux noteloom-cli refused the profile"
cmp -s "$target.vtmidi" "$work/linux.vtmidi" ||
  die "the rows imported differ from noteloom-cli's: $(diff "$work/linux.vtmidi" "$target.vtmidi")"
echo "noteloom.exe: Import Profile lists the user's own profile and imports its rows"
