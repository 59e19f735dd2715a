# Sourced by the GUI tests written in shell: a virtual X server of the
# test's own, and the editor's environment under it (no accessibility bus,
# no JACK server started by the MIDI library).
#   start_xvfb FOLDER GEOMETRY    sets xvfb_pid, exports DISPLAY
fail() { echo "FAIL: $*" >&2; exit 1; }

start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "$2" -nolisten tcp 3>"$1/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$1/display" ] && break
    sleep 0.1
  done
  [ -s "$1/display" ] || fail "the X server did not start"
  export DISPLAY=:$(head -n1 "$1/display")
  export NO_AT_BRIDGE=1 GDK_BACKEND=x11 JACK_NO_START_SERVER=1
}
