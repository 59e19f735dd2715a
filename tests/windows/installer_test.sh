#!/usr/bin/env bash
# The Windows installer under Wine, in a fresh Wine prefix of its own and on
# a virtual X server of its own, as a user or an administrator's script
# would use it:
#   - started by hand, its licence page informs and asks for nothing: "Next",
#     no "I Agree" (its picture is kept as OUT_DIR/installer-licence.png);
#   - a silent install puts the four files into Program Files\Noteloom (the
#     users' README.txt and LICENSE.txt as the build made them, not the
#     developers' README), a Start-menu shortcut, and one entry into the
#     installed programs (the 64-bit view of the registry);
#   - the installed editor opens its "Midi Editor" window, whose background
#     between the controls is the face colour (measured on a screenshot,
#     which is kept as OUT_DIR/installed-main-window.png), shows its
#     licence, credits, version and copyright years and no web address in
#     "About", and ends through "Exit";
#   - .vtmidi is registered for every user with Noteloom's "Open" and icon,
#     and a .vtmidi file opened as Explorer opens it comes up in the editor;
#   - installing again over it leaves one entry;
#   - a silent uninstall removes exactly what was installed: a file of the
#     user's in the folder stays, with its folder; without one, nothing is
#     left; the registration of .vtmidi goes with it, unless another
#     program has taken the extension meanwhile;
#   - the editor's settings (HKEY_CURRENT_USER\Software\Noteloom) stay after
#     a silent uninstall and after one that answers the question about them
#     with Enter (its default, No), and go when it is answered Yes.
# winemenubuilder is switched off, so that no shortcut reaches the desktop
# menus of the machine running the test.
#   installer_test.sh SETUP_EXE WINDOW_PROBE_EXE OUT_DIR VERSION YEARS PACKAGE_DIR
# PACKAGE_DIR holds the README.txt and LICENSE.txt the build made.
set -uo pipefail
setup=$1 probe_exe=$2 out_dir=$3 version=$4 years=$5 package=$6

# shellcheck source=session.sh
. "$(dirname "$0")/session.sh"
[ -f "$setup" ] || die "no installer at $setup (scripts/windows.sh makes it)"

export WINEPREFIX=$work/prefix
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

start_display "$work"

"$WINE" wineboot --init >/dev/null 2>&1
"$WINESERVER" -w
[ -e "$WINEPREFIX/system.reg" ] || die "no Wine prefix"

# --- Started by hand: the welcome page, then the licence page.
setup_title="Noteloom $version Setup"
"$WINE" "$(winpath "$setup")" </dev/null >/dev/null 2>&1 &
setup_pid=$!
probe wait "$setup_title" 60 || die "no \"$setup_title\" window"
sleep 2
"$XDOTOOL" key Return
for _ in $(seq 20); do
  probe contains "$setup_title" "GNU GENERAL PUBLIC LICENSE" 2>/dev/null && break
  sleep 0.5
done
probe contains "$setup_title" "GNU GENERAL PUBLIC LICENSE" >/dev/null ||
  die "Next on the welcome page did not show the licence"
probe shot "$setup_title" "$(winpath "$work/licence.bmp")" && png "$work/licence.bmp" "$out_dir/installer-licence.png"
probe has-text "$setup_title" "&Next >" >/dev/null || die "the licence page has no \"Next\" button"
! probe contains "$setup_title" "I Agree" 2>/dev/null || die "the licence page says \"I Agree\""
! probe contains "$setup_title" "must accept" 2>/dev/null || die "the licence page asks to accept the licence"
probe contains "$setup_title" "nothing needs to be accepted" >/dev/null ||
  die "the licence page does not say that nothing needs to be accepted"
# Cancel, and yes, quit.
"$XDOTOOL" key Escape
sleep 1
"$XDOTOOL" key Return
for _ in $(seq 50); do kill -0 "$setup_pid" 2>/dev/null || break; sleep 0.2; done
kill "$setup_pid" 2>/dev/null && die "the installer did not end when cancelled"
wait "$setup_pid" 2>/dev/null
"$WINESERVER" -w

instdir="$WINEPREFIX/drive_c/Program Files/Noteloom"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Noteloom.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
install() {
  "$WINE" "$(winpath "$setup")" /S </dev/null >/dev/null 2>&1 || die "the silent install failed"
}
# Waits for the uninstaller: it copies itself to the temporary folder,
# starts the copy and returns at once.
uninstall() {
  "$WINE" 'C:\Program Files\Noteloom\uninstall.exe' /S </dev/null >/dev/null 2>&1 ||
    die "the silent uninstall failed"
  "$WINESERVER" -w
}
# uninstall_asked KEY: uninstalls from its pages, as a user does: Enter on
# the first, then KEY answers whether to remove the settings, and Enter
# closes the last page.
uninstall_title="Noteloom $version Uninstall"
uninstall_asked() {
  "$WINE" 'C:\Program Files\Noteloom\uninstall.exe' </dev/null >/dev/null 2>&1 &
  probe wait "$uninstall_title" 60 >/dev/null || die "no \"$uninstall_title\" window"
  sleep 2
  "$XDOTOOL" key Return
  until_true 30 probe contains "$uninstall_title" "Remove your Noteloom settings as well" ||
    die "the uninstaller did not ask about the settings"
  sleep 1
  "$XDOTOOL" key "$1"
  until_true 30 probe contains "$uninstall_title" "Completed" || die "the uninstall did not complete"
  sleep 1
  "$XDOTOOL" key Return
  probe gone "$uninstall_title" 30 >/dev/null || die "the uninstaller did not close"
  "$WINESERVER" -w
}
settings_kept() {
  "$WINE" reg query 'HKCU\Software\Noteloom' /s </dev/null 2>/dev/null | tr -d '\r' | grep -q 'Window'
}
# The installed programs named Noteloom, in the 64-bit or the 32-bit view.
entries() {
  "$WINE" reg query "$key" /s "/reg:$1" </dev/null 2>/dev/null | tr -d '\r' |
    grep -cE '^ +DisplayName +REG_SZ +Noteloom$'
}
value() {
  "$WINE" reg query "$key\\Noteloom" /v "$1" /reg:64 </dev/null 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}

# --- A silent install.
install
[ "$(cd "$instdir" 2>/dev/null && ls | sort | tr '\n' ' ')" = \
  "LICENSE.txt README.txt noteloom-cli.exe noteloom.exe uninstall.exe " ] ||
  die "installed files: $(ls "$instdir" 2>&1 | tr '\n' ' ')"
for text in README.txt LICENSE.txt; do
  cmp -s "$instdir/$text" "$package/$text" || die "the installed $text is not the build's"
  [ "$(head -n1 "$instdir/$text" | tail -c2 | od -An -c | tr -d ' ')" = '\r\n' ] ||
    die "$text has no Windows line ends"
done
[ "$(head -n1 "$instdir/README.txt" | tr -d '\r')" = "Noteloom $version" ] || die "README.txt names another version"
[ -s "$shortcut" ] || die "no Start-menu shortcut at $shortcut"
grep -qa 'noteloom.exe' "$shortcut" || die "the shortcut does not lead to noteloom.exe"
[ "$(entries 64)" -eq 1 ] || die "$(entries 64) installed-programs entries instead of one"
[ "$(entries 32)" -eq 0 ] || die "an entry in the 32-bit view of the registry"
[ "$(value DisplayVersion)" = "$version" ] || die "DisplayVersion is \"$(value DisplayVersion)\""
[ "$(value Publisher)" = "The Noteloom developers" ] || die "Publisher is \"$(value Publisher)\""
[ "$(value DisplayIcon)" = 'C:\Program Files\Noteloom\noteloom.exe,0' ] ||
  die "DisplayIcon is \"$(value DisplayIcon)\""
[ "$(value UninstallString)" = '"C:\Program Files\Noteloom\uninstall.exe"' ] ||
  die "UninstallString is \"$(value UninstallString)\""
[ "$(value QuietUninstallString)" = '"C:\Program Files\Noteloom\uninstall.exe" /S' ] ||
  die "QuietUninstallString is \"$(value QuietUninstallString)\""
# The file type, for every user.
classes='HKLM\Software\Classes'
# class_value KEY [NAME]: a value under Software\Classes (the key's own
# without NAME); fails when there is none.
class_value() {
  local out
  if [ $# -eq 1 ]; then
    out=$("$WINE" reg query "$classes\\$1" /ve /reg:64 </dev/null 2>/dev/null) || return 1
  else
    out=$("$WINE" reg query "$classes\\$1" /v "$2" /reg:64 </dev/null 2>/dev/null) || return 1
  fi
  tr -d '\r' <<<"$out" | awk -F'    ' '/REG_/ { print $NF; found = 1 } END { exit !found }'
}
[ "$(class_value .vtmidi)" = Noteloom.vtmidi ] || die ".vtmidi is of type \"$(class_value .vtmidi)\""
class_value '.vtmidi\OpenWithProgids' Noteloom.vtmidi >/dev/null || die "Noteloom is not among the programs for .vtmidi"
[ "$(class_value 'Noteloom.vtmidi\shell\open\command')" = '"C:\Program Files\Noteloom\noteloom.exe" "%1"' ] ||
  die "the Open verb is \"$(class_value 'Noteloom.vtmidi\shell\open\command')\""
[ "$(class_value 'Noteloom.vtmidi\DefaultIcon')" = 'C:\Program Files\Noteloom\noteloom.exe,0' ] ||
  die "the type's icon is \"$(class_value 'Noteloom.vtmidi\DefaultIcon')\""
size=$(value EstimatedSize)
[ -n "$size" ] && [ $((size)) -gt 1000 ] || die "EstimatedSize is \"$size\" (KiB)"

# --- The installed editor.
mkdir -p "$work/docs"
(cd "$work/docs" && exec "$WINE" 'C:\Program Files\Noteloom\noteloom.exe' </dev/null >"$work/program.out" 2>&1) &
program_pid=$!
probe wait "Midi Editor" 90 || die "no \"Midi Editor\" window"
for _ in $(seq 30); do
  probe has-text "Midi Editor" "No midi" 2>/dev/null && break
  sleep 1
done
probe has-text "Midi Editor" "No midi" || die "the port choice does not say \"No midi\""
probe gaps "Midi Editor" "$(winpath "$work/window.bmp")" || die "the window's background is not the face colour"
png "$work/window.bmp" "$out_dir/installed-main-window.png" || die "no screenshot"

focus "Midi Editor"
# Main > About: the last item but one.
menu Up Up
probe wait "About Noteloom" 30 || die "About did not open"
probe contains "About Noteloom" "GNU General Public License" || die "About shows no licence"
probe contains "About Noteloom" "Chiara Lindqvist" || die "About shows no credits"
probe has-text "About Noteloom" "XML for Vantorel serie product" || die "About shows no description"
probe contains "About Noteloom" "$version" || die "About shows no version $version"
probe contains "About Noteloom" "$years The Noteloom developers" || die "About shows no copyright $years"
! probe contains "About Noteloom" "http" 2>/dev/null || die "About shows a web address"
"$XDOTOOL" key Escape
probe gone "About Noteloom" 10 || die "About did not close"
# Main > Exit.
menu Up
for _ in $(seq 150); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.2; done
kill -0 "$program_pid" 2>/dev/null && die "the editor did not end through Exit"
wait "$program_pid"
status=$?
program_pid=
[ "$status" -eq 0 ] || die "the editor ended with status $status"

# --- A .vtmidi file opened as Explorer opens it (ShellExecute, "Open").
mkdir -p "$work/shows"
cp "$(dirname "$0")/../file/fixtures/example.vtmidi" "$work/shows/opened from explorer.vtmidi"
"$WINE" start "$(winpath "$work/shows/opened from explorer.vtmidi")" </dev/null >/dev/null 2>&1 ||
  die "start could not open the .vtmidi file"
probe wait "Midi Editor" 90 || die "opening a .vtmidi file did not start the editor"
# The title names the file (the status bar's first field cuts a long path
# to its width).
for _ in $(seq 30); do
  probe titled "Midi Editor" "opened from explorer.vtmidi" 2>/dev/null && break
  sleep 1
done
probe titled "Midi Editor" "opened from explorer.vtmidi" || die "the editor did not load the file opened"
focus "Midi Editor"
menu Up
probe gone "Midi Editor" 30 || die "the editor opened from the file did not end through Exit"
"$WINESERVER" -w

# --- The same version again, over it.
install
[ "$(entries 64)" -eq 1 ] || die "$(entries 64) entries after installing again"
[ -f "$instdir/noteloom.exe" ] && [ -f "$instdir/uninstall.exe" ] || die "files missing after installing again"

# --- Uninstall: what the user put into the folder stays.
echo "<MIDIMAP/>" >"$instdir/my-show.vtmidi"
settings_kept || die "the editor kept no settings to uninstall"
uninstall
settings_kept || die "a silent uninstall removed the settings"
[ "$(ls -A "$instdir" 2>&1)" = "my-show.vtmidi" ] || die "after uninstalling: $(ls -A "$instdir" 2>&1 | tr '\n' ' ')"
[ ! -e "$shortcut" ] || die "the shortcut is left"
[ "$(entries 64)" -eq 0 ] || die "the installed-programs entry is left"
class_value .vtmidi >/dev/null && die ".vtmidi is still registered: $(class_value .vtmidi)"
class_value Noteloom.vtmidi >/dev/null && die "the type Noteloom.vtmidi is left"

# --- Without it, nothing is left; an extension another program has taken
# meanwhile stays that program's.
rm "$instdir/my-show.vtmidi"
install
"$WINE" reg add "$classes\\.vtmidi" /ve /d Other.Editor /f /reg:64 </dev/null >/dev/null 2>&1 ||
  die "could not give .vtmidi to another program"
uninstall_asked Return
settings_kept || die "the settings went, though the question was answered with its default"
[ "$(class_value .vtmidi)" = Other.Editor ] || die "the other program's .vtmidi is gone: \"$(class_value .vtmidi)\""
class_value Noteloom.vtmidi >/dev/null && die "the type Noteloom.vtmidi is left"
[ ! -e "$instdir" ] || die "the folder is left: $(ls -A "$instdir" | tr '\n' ' ')"
[ ! -e "$shortcut" ] || die "the shortcut is left"
[ "$(entries 64)" -eq 0 ] || die "the installed-programs entry is left"

# --- Asked to, the uninstaller removes the settings too.
install
uninstall_asked y
settings_kept && die "the settings are left, though the question was answered Yes"
[ ! -e "$instdir" ] || die "the folder is left: $(ls -A "$instdir" | tr '\n' ' ')"
echo "installer: install, editor, reinstall and uninstall work ($(stat -c %s "$setup") bytes)"
