#!/usr/bin/env bash
# noteloom.exe under Wine as Explorer and a command prompt start it:
#   - a file named on the command line with a drive letter, backslashes and
#     characters outside ASCII in its folder's and its own name opens (the
#     status bar names it, and no error box comes up);
#   - a relative name, from the folder it is in, opens too;
#   - the settings go to the user's branch of the registry
#     (HKEY_CURRENT_USER\Software\Noteloom): the file as the newest recent
#     file, the window's place; the next start puts the window back where
#     the registry says;
#   - a missing file shows "Error loading the file" over the window.
#   desktop_test.sh NOTELOOM_EXE FIXTURES WINDOW_PROBE_EXE
set -uo pipefail
gui_exe=$1 fixtures=$2 probe_exe=$3

# shellcheck source=session.sh
. "$(dirname "$0")/session.sh"
settings_key='HKCU\Software\Noteloom'
# The settings as a .reg file, in UTF-8.
settings() {
  rm -f "$work/settings.reg"
  "$WINE" reg export "$settings_key" "$(winpath "$work/settings.reg")" </dev/null >/dev/null 2>&1 || return 1
  iconv -f UTF-16 -t UTF-8 "$work/settings.reg" | tr -d '\r'
}
# run ARG...: starts the editor in the folder $work/shows.
run() {
  (cd "$work/shows" && exec "$WINE" "$gui_exe" "$@" </dev/null >"$work/program.out" 2>&1) &
  program_pid=$!
  probe wait "Midi Editor" 90 >/dev/null || die "no \"Midi Editor\" window"
}
# Main > Exit: the last item; nothing is unsaved.
quit() {
  focus "Midi Editor"
  menu Up
  for _ in $(seq 150); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.2; done
  kill -0 "$program_pid" 2>/dev/null && die "the editor did not end through Exit"
  wait "$program_pid"
  program_pid=
  "$WINESERVER" -w
}

start_display "$work"
"$WINESERVER" -k >/dev/null 2>&1
"$WINE" reg delete "$settings_key" /f </dev/null >/dev/null 2>&1

folder="$work/shows/Größe ö"
mkdir -p "$folder"
cp "$fixtures/example.vtmidi" "$folder/Bühne ♪ first show.vtmidi"
cp "$fixtures/example.vtmidi" "$work/shows/second show.vtmidi"

# A drive letter, backslashes, names outside ASCII.
run "$(winpath "$folder/Bühne ♪ first show.vtmidi")"
# The title names the file (the status bar's first field cuts a long
# path to its width). Texts outside ASCII do not cross Wine's command line
# whole, so the name is looked for by its ASCII end.
for _ in $(seq 30); do
  probe titled "Midi Editor" " first show.vtmidi" >/dev/null 2>&1 && break
  sleep 1
done
probe titled "Midi Editor" " first show.vtmidi" >/dev/null || die "the file named did not open"
probe wait "Error loading the file" 1 >/dev/null 2>&1 && die "an error box came up"
quit
reg=$(settings) || die "no settings in the registry under $settings_key"
grep -qF "\"File1\"=\"$(winpath "$folder/Bühne ♪ first show.vtmidi" | sed 's/\\/\\\\/g')\"" <<<"$reg" ||
  die "the file is not the newest recent file in the registry: $reg"
for name in X Y Width Height Maximised; do
  grep -q "^\"$name\"=dword:" <<<"$reg" || die "no window $name in the registry: $reg"
done

# A relative name; the window where the registry says.
"$WINE" reg add "$settings_key\\Window" /v X /t REG_DWORD /d 40 /f </dev/null >/dev/null 2>&1
"$WINE" reg add "$settings_key\\Window" /v Y /t REG_DWORD /d 50 /f </dev/null >/dev/null 2>&1
"$WINE" reg add "$settings_key\\Window" /v Width /t REG_DWORD /d 1000 /f </dev/null >/dev/null 2>&1
"$WINE" reg add "$settings_key\\Window" /v Height /t REG_DWORD /d 700 /f </dev/null >/dev/null 2>&1
"$WINE" reg add "$settings_key\\Window" /v Maximised /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1
run "second show.vtmidi"
for _ in $(seq 30); do
  probe titled "Midi Editor" "second show.vtmidi" >/dev/null 2>&1 && break
  sleep 1
done
probe titled "Midi Editor" "second show.vtmidi" >/dev/null || die "the relative name did not open"
rect=$(probe rect "Midi Editor") || die "no window to measure"
[ "$rect" = "40 50 1000 700" ] || die "the window is at \"$rect\", not \"40 50 1000 700\" as the registry says"
quit
# Taken from the folder it was started in.
settings | grep -qF "\"File1\"=\"$(winpath "$work/shows/second show.vtmidi" | sed 's/\\/\\\\/g')\"" ||
  die "the relative name is not the newest recent file, by its whole name: $(settings)"
settings | grep -qF '"File2"=' || die "the first file left the recent files: $(settings)"

# A missing file: its error over the window.
run "$(winpath "$work/shows/missing.vtmidi")"
probe wait "Error loading the file" 30 >/dev/null || die "no error box for a missing file"
probe wait "Midi Editor" 1 >/dev/null || die "the window went away"
"$XDOTOOL" key Return
probe gone "Error loading the file" 10 >/dev/null || die "the error box did not close"
quit
echo "noteloom.exe: files named on the command line open, the settings are kept in the registry"
