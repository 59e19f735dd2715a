#!/usr/bin/env bash
# The kept window size is the size that was shown: ten starts and exits of
# the editor, under a window manager (openbox, which tells the size of its
# frame only once the window is up) and without one, leave the kept size
# and place as they were. It once grew by the frame's size at each start:
# 900x500, then 902x525, 904x550, ...
#   window_size_test.sh PROGRAM
set -uo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
xvfb_pid=
wm_pid=
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
. "$(dirname "$0")/xvfb.sh"
start_xvfb "$work" 1600x1000x24
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config
export JACK_DEFAULT_SERVER=noteloom-window-size-$$
settings=$XDG_CONFIG_HOME/noteloom/noteloom.conf
mkdir -p "$(dirname "$settings")"

window_id() { xdotool search --name '^Midi Editor$' 2>/dev/null | head -n1; }
kept() { grep -E '^(X|Y|Width|Height|Maximised)=' "$settings" | tr '\n' ' '; }

start_window_manager() {
  openbox --sm-disable >/dev/null 2>&1 &
  wm_pid=$!
  # openbox owns the screen once it has set its supporting-WM property.
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  fail "openbox did not start"
}

# One start and exit (Ctrl+Q, as a user quits), the window left as it came.
start_and_quit() {
  "$program" >"$work/out" 2>"$work/err" &
  pid=$!
  local id=
  for _ in $(seq 100); do
    id=$(window_id)
    [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || fail "no main window: $(cat "$work/err")"
  # Until the window manager has framed it and the editor has settled: its
  # place and size the same for half a second, as an eye sees a window come
  # to rest (a loaded machine takes longer to get there).
  sleep 1
  local seen= now= same=0
  for _ in $(seq 100); do
    now=$(xdotool getwindowgeometry "$id" 2>/dev/null | tr -d '\n')
    if [ "$now" = "$seen" ]; then
      same=$((same + 1))
      [ "$same" -ge 5 ] && break
    else
      same=0
      seen=$now
    fi
    sleep 0.1
  done
  xdotool windowfocus --sync "$id" key --clearmodifiers ctrl+q
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "Ctrl+Q did not end the editor"
  wait "$pid"
  pid=
}

for wm in none openbox; do
  [ "$wm" = openbox ] && start_window_manager
  printf '[Window]\nX=100\nY=80\nWidth=900\nHeight=500\nMaximised=0\n' >"$settings"
  first=$(kept)
  for i in $(seq 10); do
    start_and_quit
    [ "$(kept)" = "$first" ] || fail "window manager $wm, start $i: kept $(kept), not $first"
  done
done
echo "window size: ten starts with and without a window manager keep $first"
