#!/usr/bin/env bash
# The habits of a desktop program, in noteloom.exe under Wine, from the
# keyboard as a user has them:
#   - Alt and a menu's letter open it, also while the grid has the keyboard,
#     and an item's letter then chooses it: Alt+M K "Simulate Key", Alt+E U
#     "Undo", Alt+C I "Import Profile…";
#   - after "Rows not bound", "Save anyway" and the file dialog, the window
#     shows exactly what it shows once repainted whole: the grid's headers
#     and row numbers are not left drawn as disabled;
#   - at 150 % (LogPixels 144) the action chooser shows as many entries as
#     at 100 %: at least 15;
#   - a second start while the editor runs opens its window right of and
#     below the first one's, not exactly over it.
# The pictures stay in OUT_DIR (habits-*.png).
#   habits_test.sh NOTELOOM_EXE WINDOW_PROBE_EXE OUT_DIR
set -uo pipefail
gui_exe=$1 probe_exe=$2 out_dir=$3

# shellcheck source=session.sh
. "$(dirname "$0")/session.sh"

dpi_key='HKCU\Control Panel\Desktop'
set_dpi() {
  "$WINESERVER" -k >/dev/null 2>&1
  if [ "$1" = default ]; then
    "$WINE" reg delete "$dpi_key" /v LogPixels /f </dev/null >/dev/null 2>&1
  else
    "$WINE" reg add "$dpi_key" /v LogPixels /t REG_DWORD /d "$1" /f </dev/null >/dev/null 2>&1 ||
      die "cannot set LogPixels"
  fi
  "$WINESERVER" -w >/dev/null 2>&1
}
# The prefix is shared with the other tests: back at the system's scale.
trap 'set_dpi default; cleanup' EXIT

start_program() {
  "$WINE" reg delete 'HKCU\Software\Noteloom' /f </dev/null >/dev/null 2>&1
  "$WINE" "$gui_exe" </dev/null >"$work/program.out" 2>&1 &
  program_pid=$!
  probe wait "Midi Editor" 90 >/dev/null || die "no \"Midi Editor\" window"
  until_true 30 probe has-text "Midi Editor" "No midi" || die "the window did not fill its port list"
  focus "Midi Editor"
}
stop_program() {
  kill "$program_pid" 2>/dev/null
  wait "$program_pid" 2>/dev/null
  program_pid=
  "$WINESERVER" -k >/dev/null 2>&1
}
# simulate_key: Alt+M K opens "Simulate Key"; Enter enters its control.
simulate_key() {
  "$XDOTOOL" key --delay 300 alt+m k
  probe wait "Select key" 30 >/dev/null || die "$1: Alt+M K did not open \"Simulate Key\""
  sleep 1
  "$XDOTOOL" key Return
  probe gone "Select key" 10 >/dev/null || die "Enter did not close \"Select key\""
}

start_display "$work"
mkdir -p "$work/docs" "$out_dir"
cd "$work/docs" || exit 1
set_dpi default
start_program

# ---- Access keys -----------------------------------------------------------
simulate_key "from the window"
until_true 10 probe has-text "Midi Editor" "BUTTON_DBO" || die "Simulate Key entered no row"
# The keyboard is in the grid now.
grid_focus=$(probe focus "Midi Editor")
case "$grid_focus" in
  listbox* | button* | combobox*) die "the keyboard is not in the grid after Simulate Key: $grid_focus" ;;
esac
"$XDOTOOL" key --delay 300 alt+e u
until_true 10 sh -c '! "$0" "$@"' "$WINE" "$probe_exe" has-text "Midi Editor" "BUTTON_DBO" ||
  die "Alt+E U from the grid did not undo the row"
"$XDOTOOL" key --delay 300 alt+c i
probe wait "Import Profile" 30 >/dev/null || die "Alt+C I did not open \"Import Profile\""
sleep 1
"$XDOTOOL" key Escape
probe gone "Import Profile" 10 >/dev/null || die "Escape did not close \"Import Profile\""
simulate_key "from the grid"
echo "noteloom.exe: Alt+M, Alt+E and Alt+C open their menus, and an item's letter chooses it"

# ---- The grid after "Save anyway" ------------------------------------------
"$XDOTOOL" key ctrl+s
probe wait "Rows not bound" 30 >/dev/null || die "Ctrl+S did not ask about the rows not bound"
sleep 1
"$XDOTOOL" key alt+a
probe wait "Save file as ..." 30 >/dev/null || die "\"Save anyway\" did not ask for a file"
sleep 1
save_to "$work/docs/show"
result=$(probe repaint "Midi Editor" "$(winpath "$work/saved.bmp")")
status=$?
echo "after Save anyway: $result"
[ -s "$work/saved.bmp" ] && png "$work/saved.bmp" "$out_dir/habits-after-save-anyway.png"
if [ "$status" -ne 0 ]; then
  [ -s "$work/saved.bmp.repainted.bmp" ] &&
    png "$work/saved.bmp.repainted.bmp" "$out_dir/habits-after-save-anyway-repainted.png"
  die "after Save anyway the window differs from its repainted self ($out_dir/habits-after-save-anyway*.png)"
fi

# ---- The chooser at 150 % --------------------------------------------------
entries_at() {
  "$XDOTOOL" key Return  # the chooser of the row the grid's cursor is on
  probe wait "Action for 0/01" 30 >/dev/null || die "$1: Enter in the grid did not open the chooser"
  sleep 1
  local shown
  shown=$(probe entries "Action for 0/01") || die "$1: the chooser's list has not the keyboard"
  probe shot "Action for 0/01" "$(winpath "$work/chooser-$1.bmp")" >/dev/null &&
    png "$work/chooser-$1.bmp" "$out_dir/habits-chooser-$1.png"
  "$XDOTOOL" key Escape
  probe gone "Action for 0/01" 10 >/dev/null || die "$1: Escape did not close the chooser"
  echo "$shown"
}
at_100=$(entries_at 96dpi)
stop_program
set_dpi 144
start_program
simulate_key "at 144 DPI"
at_150=$(entries_at 144dpi)
echo "the action chooser shows $at_100 entries at 96 DPI, $at_150 at 144 DPI"
[ "$at_150" -ge 15 ] || die "at 144 DPI the chooser shows only $at_150 entries"

# ---- A second window -------------------------------------------------------
# The places of the X windows named "Midi Editor", one "X Y" a line.
places() {
  local window
  for window in $("$XDOTOOL" search --onlyvisible --name '^Midi Editor$' 2>/dev/null); do
    "$XDOTOOL" getwindowgeometry "$window" | sed -n 's/^ *Position: \([-0-9]*\),\([-0-9]*\).*/\1 \2/p'
  done
}
read -r x1 y1 < <(places)
"$WINE" "$gui_exe" </dev/null >"$work/second.out" 2>&1 &
second_pid=$!
until_true 60 sh -c '[ "$(DISPLAY=$0 "$1" search --onlyvisible --name "^Midi Editor\$" | wc -l)" -ge 2 ]' \
  "$DISPLAY" "$XDOTOOL" || die "no second window"
sleep 2
kill -0 "$program_pid" 2>/dev/null || die "the first editor ended"
read -r x2 y2 < <(places | grep -v "^$x1 $y1\$")
kill "$second_pid" 2>/dev/null
[ -n "${x2:-}" ] || die "the second window stands exactly over the first, at $x1,$y1"
[ "$x2" -gt "$x1" ] && [ "$y2" -gt "$y1" ] ||
  die "the second window at $x2,$y2 is not right of and below the first at $x1,$y1"
echo "noteloom.exe: a second window at $x2,$y2, the first at $x1,$y1"
