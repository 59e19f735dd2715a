#!/usr/bin/env bash
# A second start of the editor while one runs (as a file manager starts one
# for each file opened): both run, and the second window stands offset
# from the first, right and down, instead of exactly over it.
#   second_window_test.sh PROGRAM
set -uo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
xvfb_pid=
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
. "$(dirname "$0")/xvfb.sh"
start_xvfb "$work" 1280x1024x24
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_RUNTIME_DIR=$work/run
export JACK_DEFAULT_SERVER=noteloom-second-$$
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# The places of the windows named "Midi Editor", one "X Y" a line.
places() {
  xwininfo -root -tree 2>/dev/null | sed -n 's/.*"Midi Editor": .* [0-9]*x[0-9]*+-\{0,1\}[0-9]*+-\{0,1\}[0-9]*  *+\(-\{0,1\}[0-9]*\)+\(-\{0,1\}[0-9]*\)$/\1 \2/p'
}
wait_windows() {  # COUNT: that many within ten seconds
  for _ in $(seq 100); do
    [ "$(places | wc -l)" -ge "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

"$program" >"$work/first.out" 2>&1 &
pids+=($!)
wait_windows 1 || fail "no first window: $(cat "$work/first.out")"
sleep 1
read -r x1 y1 < <(places)
"$program" >"$work/second.out" 2>&1 &
pids+=($!)
wait_windows 2 || fail "no second window beside the first: $(cat "$work/second.out")"
sleep 1
kill -0 "${pids[0]}" 2>/dev/null || fail "the first editor ended"
read -r x2 y2 < <(places | grep -v "^$x1 $y1\$")
[ -n "${x2:-}" ] || fail "the second window stands exactly over the first, at $x1,$y1"
[ "$x2" -gt "$x1" ] && [ "$y2" -gt "$y1" ] ||
  fail "the second window at $x2,$y2 is not right of and below the first at $x1,$y1"
echo "second window: at $x2,$y2, the first at $x1,$y1"
