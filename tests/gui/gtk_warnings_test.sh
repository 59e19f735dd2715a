#!/usr/bin/env bash
# The editor starts, lists its MIDI ports and shows its window under the
# default GTK theme without a single GTK warning or critical message;
# other libraries' lines (ALSA, JACK) do not count.
#   gtk_warnings_test.sh PROGRAM
set -uo pipefail
program=$1
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# On a virtual screen of its own: a large one, and a small one.
for screen in 1280x1024x24 800x600x24; do
  env -u GTK_THEME NO_AT_BRIDGE=1 GDK_BACKEND=x11 \
    xvfb-run -a -s "-screen 0 $screen -nolisten tcp" sh -c '
      "$1" & pid=$!
      shown=0
      for _ in $(seq 100); do
        if xwininfo -name "Midi Editor" >/dev/null 2>&1; then shown=1; break; fi
        sleep 0.1
      done
      # The first activation lists the ports; let it and the first
      # repaints happen.
      sleep 2
      kill "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
      [ "$shown" -eq 1 ] || echo "no window named \"Midi Editor\" appeared"
    ' sh "$program" >>"$log" 2>&1
done

if grep -q 'no window named' "$log"; then
  cat "$log" >&2
  echo "FAIL: the window did not appear" >&2
  exit 1
fi
if grep -E 'Gtk-(CRITICAL|WARNING)' "$log" >&2; then
  echo "FAIL: GTK warned at start (lines above)" >&2
  exit 1
fi
echo "no GTK warning at start"
