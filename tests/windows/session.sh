# Sourced by the tests that drive noteloom.exe under Wine: an X server of the
# test's own, and the program's one menu worked from the keyboard as a user
# does. Expects XVFB, XDOTOOL and a function die.

xvfb_pid=
# start_display WORK: Xvfb on a free display, which it names itself into
# WORK/display; exports DISPLAY.
start_display() {
  "$XVFB" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$1/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$1/display" ] && break; sleep 0.1; done
  [ -s "$1/display" ] || die "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$1/display")"
}

# focus TITLE: a click into the window's status bar, at its bottom right, so
# that the keyboard goes to the window.
focus() {
  local window
  window=$("$XDOTOOL" search --sync --limit 1 --name "^$1\$") || die "no X window \"$1\""
  eval "$("$XDOTOOL" getwindowgeometry --shell "$window")"
  "$XDOTOOL" mousemove --window "$window" $((WIDTH - 40)) $((HEIGHT - 6)) click 1
  sleep 1
}

# menu KEY...: F10 opens the menu bar and Down drops "Main" down on its first
# item; the keys move from there (Up goes round to the last item) and
# Return chooses.
menu() {
  "$XDOTOOL" key --delay 300 F10 Down "$@" Return
}
