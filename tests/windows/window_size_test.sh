#!/usr/bin/env bash
# noteloom.exe under Wine keeps the size that was shown: ten starts and
# exits, without a window manager and under one (openbox), leave the
# window's place in the registry (HKEY_CURRENT_USER\Software\Noteloom\Window)
# as it was. On Linux the window once grew by the window manager's frame at
# each start.
#   window_size_test.sh NOTELOOM_EXE WINDOW_PROBE_EXE
set -uo pipefail
gui_exe=$1 probe_exe=$2

# shellcheck source=session.sh
. "$(dirname "$0")/session.sh"
settings_key='HKCU\Software\Noteloom'
wm_pid=
stop_window_manager() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  wm_pid=
}
trap 'stop_window_manager; cleanup' EXIT

# The window's place as the registry holds it: "X Y WIDTH HEIGHT MAXIMISED".
kept() {
  local name value line=
  for name in X Y Width Height Maximised; do
    value=$("$WINE" reg query "$settings_key\\Window" /v "$name" </dev/null 2>/dev/null | tr -d '\r' |
            awk -v n="$name" '$1 == n { print $3 }')
    [ -n "$value" ] && value=$((value))  # 0x3e8: 1000
    line="$line${line:+ }$value"
  done
  echo "$line"
}
run() {
  "$WINE" "$gui_exe" </dev/null >"$work/program.out" 2>&1 &
  program_pid=$!
  probe wait "Midi Editor" 90 >/dev/null || die "no \"Midi Editor\" window"
  # Until the window manager has framed it and the editor has settled.
  sleep 2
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
for wm in none openbox; do
  if [ "$wm" = openbox ]; then
    openbox --sm-disable >/dev/null 2>&1 &
    wm_pid=$!
    until_true 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
      die "openbox did not start"
  fi
  "$WINE" reg delete "$settings_key" /f </dev/null >/dev/null 2>&1
  for v in "X 40" "Y 50" "Width 1000" "Height 700" "Maximised 0"; do
    set -- $v
    "$WINE" reg add "$settings_key\\Window" /v "$1" /t REG_DWORD /d "$2" /f </dev/null >/dev/null 2>&1
  done
  first=$(kept)
  [ "$first" = "40 50 1000 700 0" ] || die "the registry holds \"$first\" before the first start"
  for i in $(seq 10); do
    run
    quit
    [ "$(kept)" = "$first" ] || die "window manager $wm, start $i: the registry holds \"$(kept)\", not \"$first\""
  done
  stop_window_manager
done
echo "noteloom.exe: ten starts with and without a window manager keep the window's place"
