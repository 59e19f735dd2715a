#!/usr/bin/env bash
# The editor starts, lists its MIDI ports and shows its window under the
# default GTK theme without a single GTK warning or critical message;
# other libraries' lines (ALSA, JACK) do not count. On a large screen and
# on a small one, each without a window manager and with one (openbox, as a
# desktop has: the window then gets decorations, and GTK lays it out again
# when the window manager tells their size). Under the window manager the
# window is also made as small as it goes and then maximised, as a user
# does with the mouse; it must stay at least its minimum size and, when
# maximised, fill the screen.
#   gtk_warnings_test.sh PROGRAM
set -uo pipefail
program=$1
log=$(mktemp)
work=$(mktemp -d)
xvfb_pid=
wm_pid=
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$log" "$work"
}
trap cleanup EXIT
fail() {
  cat "$log" >&2
  echo "FAIL: $*" >&2
  exit 1
}

# A virtual screen of its own: Xvfb picks a free display itself and says
# which, so no other X server started at the same moment can take it.
start_screen() {  # size
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  DISPLAY=:$(head -n1 "$work/display")
  export DISPLAY
}

start_window_manager() {
  openbox --sm-disable >/dev/null 2>&1 &
  wm_pid=$!
  # openbox owns the screen once it has set its supporting-WM property.
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return
    sleep 0.1
  done
  fail "openbox did not start"
}

stop_window_manager() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  wm_pid=
}

# The main window, whose title ends in "Midi Editor" (the file's name
# comes first when there is one).
main_window_id() { xdotool search --onlyvisible --name 'Midi Editor$' 2>/dev/null | head -n1; }

# The main window's client area: "WIDTH HEIGHT X Y".
geometry() {
  xwininfo -id "$(main_window_id)" 2>/dev/null |
    awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
         /Width:/ { w = $NF } /Height:/ { h = $NF } END { print w, h, x, y }'
}

# Under the window manager: as small as the window goes, then maximised by
# a double-click on its title bar.
small_and_maximised() {  # screen-width screen-height
  local window w h x y min_w min_h
  window=$(main_window_id)
  [ -n "$window" ] || fail "no X window \"Midi Editor\""
  read -r min_w min_h _ < <(geometry)
  xdotool windowsize "$window" 100 100
  sleep 1
  read -r w h x y < <(geometry)
  # The window keeps its minimum size: 800 x 350 in all, decorations
  # included (the GUI tests check that every control shows whole at it).
  { [ "$w" -ge 790 ] && [ "$h" -ge 300 ]; } || fail "made small, the window is only ${w}x${h}"
  echo "small: ${w}x${h}"
  xdotool mousemove $((x + w / 2)) $((y - 8)) click --repeat 2 --delay 80 1
  for _ in $(seq 30); do
    read -r w h x y < <(geometry)
    [ "$w" -ge $(($1 - 20)) ] && [ "$h" -ge $(($2 - 80)) ] && break
    sleep 0.2
  done
  { [ "$w" -ge $(($1 - 20)) ] && [ "$h" -ge $(($2 - 80)) ]; } ||
    fail "maximised, the window is only ${w}x${h} on a ${1}x${2} screen"
  echo "maximised: ${w}x${h}"
  sleep 1
}

for screen in 1280x1024x24 800x600x24; do
  for wm in none openbox; do
    start_screen "$screen"
    [ "$wm" = openbox ] && start_window_manager
    echo "== $screen, window manager: $wm" >>"$log"
    env -u GTK_THEME NO_AT_BRIDGE=1 GDK_BACKEND=x11 XDG_CONFIG_HOME="$work/config" "$program" >>"$log" 2>&1 &
    pid=$!
    shown=0
    for _ in $(seq 100); do
      if [ -n "$(main_window_id)" ]; then shown=1; break; fi
      sleep 0.1
    done
    # The first activation lists the ports; let it and the first repaints
    # happen.
    sleep 2
    [ "$shown" -eq 1 ] || fail "no window named \"Midi Editor\" appeared on a $screen screen ($wm)"
    echo "$screen, $wm: opened at $(geometry)"
    if [ "$wm" = openbox ]; then
      read -r sw sh < <(echo "$screen" | awk -Fx '{ print $1, $2 }')
      small_and_maximised "$sw" "$sh"
    fi
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    stop_window_manager
  done
done

# Each GTK line with the run it came from.
if awk '/^== / { run = $0 } /Gtk-(CRITICAL|WARNING)/ { print run ": " $0; bad = 1 } END { exit !bad }' \
  "$log" >&2; then
  echo "FAIL: GTK warned (lines above)" >&2
  exit 1
fi
echo "no GTK warning at start, small or maximised, with or without a window manager"
