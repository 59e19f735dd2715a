#!/usr/bin/env bash
# "Print…" and "Print Preview" of noteloom.exe under Wine, on a virtual X
# server of its own, from the keyboard, the two items after "Open Recent"
# in "Main":
#   - with no printer installed, Print… ends in the system's own notice
#     that a printer is needed, and Print Preview in the editor's notice;
#     each closes with Enter;
#   - with a printer (Wine's PostScript driver, printing to a file),
#     Print Preview opens its window on the loaded file's page 1 of 1, and
#     its "Close" closes it; Print… opens the system's print dialog, which
#     Escape cancels;
#   - after each, the main window still answers: "Simulate Key" opens and
#     closes, and "Exit" ends the program.
#   print_test.sh NOTELOOM_EXE WINDOW_PROBE_EXE PRINTER_SETUP_EXE FIXTURES
set -uo pipefail
gui_exe=$1 probe_exe=$2 printer_exe=$3 fixtures=$4

# shellcheck source=session.sh
. "$(dirname "$0")/session.sh"
printer="Noteloom Test Printer"
printer_setup() { "$WINE" "$printer_exe" "$@" </dev/null | tr -d '\r'; return "${PIPESTATUS[0]}"; }
# The printer goes again, also when the test fails: the prefix is shared.
trap 'printer_setup remove "$printer" >/dev/null 2>&1; cleanup' EXIT

# Main > Print… and Main > Print Preview: after New, Load, Save as, Save
# and Open Recent.
print_item() { menu Down Down Down Down Down; }
preview_item() { menu Down Down Down Down Down Down; }
# The main window answers: Main > Simulate Key opens its dialog, Escape
# closes it.
answers() {
  focus "Midi Editor"
  menu Up Up Up
  probe wait "Select key" 30 >/dev/null || die "$1: the main window does not answer (no \"Select key\")"
  sleep 1
  "$XDOTOOL" key Escape
  probe gone "Select key" 10 >/dev/null || die "$1: \"Select key\" did not close"
}
# notice TITLE TEXT WHAT: a message box TITLE showing TEXT, closed by Enter.
notice() {
  probe wait "$1" 30 >/dev/null || die "$3: no \"$1\""
  sleep 1
  probe contains "$1" "$2" >/dev/null || die "$3: \"$1\" does not say \"$2\": $(probe contains "$1" "$2")"
  "$XDOTOOL" key Return
  probe gone "$1" 10 >/dev/null || die "$3: \"$1\" did not close with Enter"
}

printer_setup remove "$printer" || die "could not take away $printer"
start_display "$work"
"$WINESERVER" -k >/dev/null 2>&1
"$WINE" reg delete 'HKCU\Software\Noteloom' /f </dev/null >/dev/null 2>&1
cp "$fixtures/sheet.vtmidi" "$work/sheet.vtmidi" || die "no fixture sheet.vtmidi"
"$WINE" "$gui_exe" "$(winpath "$work/sheet.vtmidi")" </dev/null >"$work/program.out" 2>&1 &
program_pid=$!
probe wait "Midi Editor" 90 >/dev/null || die "no \"Midi Editor\" window"
until_true 30 probe contains "Midi Editor" "sheet.vtmidi" || die "the status bar does not name sheet.vtmidi"

# No printer.
focus "Midi Editor"
print_item
notice "Print" "install a printer" "Print… with no printer"
answers "after Print… with no printer"
focus "Midi Editor"
preview_item
notice "Print Preview" "no printer" "Print Preview with no printer"
answers "after Print Preview with no printer"

# A printer, as a user installs one.
printer_setup add "$printer" || die "could not install $printer"
focus "Midi Editor"
preview_item
probe wait "sheet.vtmidi Preview" 30 >/dev/null || die "Print Preview opened no preview window"
until_true 10 probe has-text "sheet.vtmidi Preview" "Page 1 of 1" ||
  die "the preview does not show page 1 of 1: $(probe has-text "sheet.vtmidi Preview" "Page 1 of 1")"
at=$(probe where "sheet.vtmidi Preview" "&Close") || die "the preview has no \"Close\""
# shellcheck disable=SC2086
"$XDOTOOL" mousemove $at click 1
probe gone "sheet.vtmidi Preview" 10 >/dev/null || die "\"Close\" did not close the preview"
answers "after the preview"

focus "Midi Editor"
print_item
probe wait "Print" 30 >/dev/null || die "Print… opened no print dialog"
sleep 1
probe contains "Print" "$printer" >/dev/null || die "the print dialog does not offer $printer: $(probe contains "Print" "$printer")"
"$XDOTOOL" key Escape
probe gone "Print" 10 >/dev/null || die "Escape did not close the print dialog"
answers "after the print dialog"

# Main > Exit: the last item; the file is unchanged, so nothing is asked.
focus "Midi Editor"
menu Up
for _ in $(seq 150); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$program_pid" 2>/dev/null; then die "the program did not end through Exit"; fi
wait "$program_pid"
status=$?
program_pid=
[ "$status" -eq 0 ] || die "the program ended with status $status"
echo "noteloom.exe: Print… and Print Preview, with no printer and with one, and the window answers after each"
