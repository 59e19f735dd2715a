#!/usr/bin/env bash
# The editor starts, lists its MIDI ports and shows its window under the
# default GTK theme without a single GTK warning or critical message;
# other libraries' lines (ALSA, JACK) do not count.
#   gtk_warnings_test.sh PROGRAM
set -uo pipefail
program=$1
log=$(mktemp)
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$log" "$work"
}
trap cleanup EXIT

# A virtual screen of its own: Xvfb picks a free display itself and says
# which, so no other X server started at the same moment can take it.
start_screen() {  # size
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  DISPLAY=:$(head -n1 "$work/display")
  export DISPLAY
}

# On a large screen and on a small one.
for screen in 1280x1024x24 800x600x24; do
  start_screen "$screen"
  env -u GTK_THEME NO_AT_BRIDGE=1 GDK_BACKEND=x11 XDG_CONFIG_HOME="$work/config" "$program" >>"$log" 2>&1 &
  pid=$!
  shown=0
  for _ in $(seq 100); do
    if xwininfo -name "Midi Editor" >/dev/null 2>&1; then shown=1; break; fi
    sleep 0.1
  done
  # The first activation lists the ports; let it and the first repaints
  # happen.
  sleep 2
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  if [ "$shown" -ne 1 ]; then
    cat "$log" >&2
    echo "FAIL: no window named \"Midi Editor\" appeared on a $screen screen" >&2
    exit 1
  fi
done

if grep -E 'Gtk-(CRITICAL|WARNING)' "$log" >&2; then
  echo "FAIL: GTK warned at start (lines above)" >&2
  exit 1
fi
echo "no GTK warning at start"
