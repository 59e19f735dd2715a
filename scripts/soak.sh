#!/usr/bin/env bash
# A long session of the real editor with a controller streaming into it, and
# what that session does to the program.
#   scripts/soak.sh [MINUTES]      (default 60, at least 2)
#
# Builds the editor and the soak controller (bench/soak), then starts, each
# of its own: a JACK server (dummy driver) in a /dev/shm of its own, a
# virtual X server, the controller (64 controls played in bursts, a flood of
# about 4,150 messages every three minutes from minute 1:30) and the editor,
# which opens the controller's port. Three times in the first minute, then
# every four minutes, it saves the table with "Save as" and loads that file
# again, with the keys a user presses (Ctrl+Shift+S, Ctrl+O, Enter).
# Once a minute it prints the editor's resident memory and its longest timer
# tick of that minute (read from NOTELOOM_TICK_LOG). At the end it prints the
# memory growth per hour after the first minute, the 99th percentile and the
# longest tick outside the floods, the messages dropped outside the floods,
# any error line in the editor's output, and whether the editor still runs.
#
# Exits 1 when the editor died or its memory grew by 1 MiB or more per hour
# after the first minute; 2 when the session could not be set up. Every
# process it starts is ended, however it ends. NOTELOOM_SOAK_KEEP=1 keeps the
# session's folder (logs, tick log, saved files), which is otherwise kept
# only when the run failed.
set -uo pipefail
cd "$(dirname "$0")/.."

minutes=${1:-60}
if ! [[ "$minutes" =~ ^[0-9]+$ ]] || [ "$minutes" -lt 2 ]; then
  echo "usage: scripts/soak.sh [MINUTES]   (whole minutes, at least 2; default 60)" >&2
  exit 2
fi
build_dir=${NOTELOOM_BUILD_DIR:-build}

# ---- Outside the namespace: building (which may install packages) --------
if [ -z "${NOTELOOM_SOAK_NAMESPACE:-}" ]; then
  echo "soak: building the editor and the soak controller into $build_dir/"
  if ! build_log=$(./scripts/build.sh --target noteloom --target soak_controller 2>&1); then
    echo "$build_log" >&2
    echo "soak: the build failed" >&2
    exit 2
  fi
  # JACK keeps its servers' registry, sockets and shared memory in /dev/shm;
  # servers killed earlier on this machine could block or stall this one.
  # So the session runs in a mount namespace with an empty /dev/shm of its
  # own (in a user namespace too when not run as root), gone when it ends.
  unshare_args=(--mount --propagation private)
  [ "$(id -u)" -eq 0 ] || unshare_args=(--map-root-user "${unshare_args[@]}")
  if unshare "${unshare_args[@]}" true 2>/dev/null; then
    NOTELOOM_SOAK_NAMESPACE=private exec unshare "${unshare_args[@]}" -- "$0" "$@"
  fi
  echo "soak: no mount namespace to be had; JACK uses the machine's /dev/shm" >&2
  export NOTELOOM_SOAK_NAMESPACE=shared
fi
if [ "$NOTELOOM_SOAK_NAMESPACE" = private ]; then
  mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs /dev/shm || {
    echo "soak: cannot mount a tmpfs on /dev/shm" >&2
    exit 2
  }
fi

# ---- The session -----------------------------------------------------------
bin=$(cd "$build_dir/bin" && pwd)
work=$(mktemp -d /tmp/noteloom-soak.XXXXXX)
work=$(cd "$work" && pwd)
seconds=$((minutes * 60))

jackd_pid="" xvfb_pid="" controller_pid="" editor_pid=""
keep=${NOTELOOM_SOAK_KEEP:-}

stop_process() {  # PID: SIGTERM, then SIGKILL after 5 s
  local pid=$1 i
  [ -n "$pid" ] || return 0
  kill -TERM "$pid" 2>/dev/null || return 0
  for i in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

cleanup() {
  trap - EXIT INT TERM HUP
  stop_process "$editor_pid"
  stop_process "$controller_pid"
  stop_process "$xvfb_pid"
  stop_process "$jackd_pid"
  if [ -n "$keep" ]; then
    echo "soak: the session's files are in $work"
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

fail_setup() {
  echo "soak: $1" >&2
  keep=1
  exit 2
}

# Waits until the command succeeds, polling every 0.1 s; false after S s.
wait_for() {  # S COMMAND...
  local limit=$(($1 * 10)) i
  shift
  for ((i = 0; i < limit; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

export JACK_DEFAULT_SERVER="noteloom-soak-$$"
export JACK_NO_START_SERVER=1
jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
jackd_pid=$!
wait_for 20 jack_lsp >/dev/null 2>&1 \
  || fail_setup "the JACK server did not start (see $work/jackd.log)"

Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for 20 test -s "$work/display" || fail_setup "the X server did not start (see $work/xvfb.log)"
export DISPLAY=":$(head -n1 "$work/display")"
# No accessibility bus, and the file dialogs' settings kept in memory: there
# is no session bus here.
export NO_AT_BRIDGE=1 GDK_BACKEND=x11 GSETTINGS_BACKEND=memory

# The controller plays from its third second on, whoever listens.
"$bin/soak_controller" --minutes "$minutes" --floods "$work/floods" --lead-in 3 \
  >"$work/controller.log" 2>&1 &
controller_pid=$!

# The editor runs in the session's folder, where its file dialogs open, with
# a list of recent files of its own (the toolkit's file dialogs add to it).
mkdir -p "$work/data"
(cd "$work" && NOTELOOM_TICK_LOG="$work/ticks.log" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" exec "$bin/noteloom") \
  >"$work/editor.log" 2>&1 &
editor_pid=$!

main_window() {
  xdotool search --all --onlyvisible --pid "$editor_pid" --name 'Midi Editor$' 2>/dev/null | head -n1
}
has_main_window() { [ -n "$(main_window)" ]; }
wait_for 30 has_main_window || fail_setup "the editor showed no window"
main_id=$(main_window)
start=$EPOCHREALTIME

elapsed() {  # whole seconds since the editor's window showed
  local now=$EPOCHREALTIME
  echo $(((${now/[.,]/} - ${start/[.,]/}) / 1000000))
}

editor_runs() { kill -0 "$editor_pid" 2>/dev/null; }

# ---- Saving and loading through the window ----------------------------------
# There is no window manager: the keyboard goes to the window given the focus,
# so each window is focused before its keys, as a user's click would.
window_named() {  # TITLE-REGEX: a visible window of the editor with that title
  xdotool search --all --onlyvisible --pid "$editor_pid" --name "$1" 2>/dev/null | head -n1
}
has_window_named() { [ -n "$(window_named "$1")" ]; }
no_window_named() { [ -z "$(window_named "$1")" ]; }
focus() {  # WINDOW-ID
  xdotool windowfocus "$1" 2>/dev/null || return 1
  sleep 0.3
}
# Types TEXT into the dialog TITLE-REGEX and presses Enter; true once the
# dialog has closed. When the dialog is still there, a second Enter: it
# answers the file dialog's own "Replace?" question (whose default is to
# replace), or confirms the name if the first one went to its completion.
answer_file_dialog() {  # TITLE-REGEX TEXT
  local dialog
  dialog=$(window_named "$1")
  focus "$dialog" || return 1
  # "Save as" offers a name, its part before ".vtmidi" selected: the whole
  # name goes, so that the text typed is the whole path.
  [[ "$1" == *Save* ]] && xdotool key ctrl+a
  xdotool type --delay 30 "$2"
  sleep 0.5
  xdotool key Return
  wait_for 2 no_window_named "$1" && return 0
  dialog=$(window_named "$1")
  [ -n "$dialog" ] && focus "$dialog" && xdotool key Return
  wait_for 15 no_window_named "$1"
}

# Rows learned and never bound are asked about before any save: "Save
# anyway" (Alt+A), as a user who binds them later would answer. True once
# the question, when it came, has closed.
save_unbound_anyway() {
  has_window_named '^Rows not bound$' || return 0
  focus "$(window_named '^Rows not bound$')"
  xdotool key alt+a
  wait_for 15 no_window_named '^Rows not bound$'
}

saves=0 loads=0
problems=()

# "Save as" to soak-a.vtmidi or soak-b.vtmidi in the session's folder, in
# turn, replacing the older of the two, then "Load" of that file; a question
# about unsaved changes is answered with Enter ("Yes": save), one about rows
# not bound with "Save anyway". Two names, so
# that the file dialogs list the same files every time: a folder that grew by
# a file each time would make the toolkit's dialog hold a longer list each
# time, and its memory would not be the editor's.
save_and_load() {  # N
  local name before
  name=soak-$([ $(($1 % 2)) -eq 1 ] && echo a || echo b).vtmidi
  before=$(stat -c %y "$work/$name" 2>/dev/null)
  written() { [ -s "$work/$name" ] && [ "$(stat -c %y "$work/$name")" != "$before" ]; }
  focus "$main_id"
  xdotool key ctrl+shift+s
  wait_for 15 has_window_named '^(Save file as|Rows not bound)' && save_unbound_anyway
  if ! wait_for 15 has_window_named '^Save file as'; then
    problems+=("save $1: no \"Save as\" dialog")
    return
  fi
  # The whole name: the dialog starts in the user's Documents folder, not in
  # the folder the editor was started from.
  if answer_file_dialog '^Save file as' "$work/$name" && wait_for 5 written; then
    saves=$((saves + 1))
  else
    problems+=("save $1: $name was not written")
    focus "$(window_named '^Save file as')" && xdotool key Escape
    return
  fi
  sleep 2
  focus "$main_id"
  xdotool key ctrl+o
  if ! wait_for 15 has_window_named '^(Choose a file|Unsaved changes)$'; then
    problems+=("load $1: no \"Load\" dialog")
    return
  fi
  if has_window_named '^Unsaved changes$'; then
    focus "$(window_named '^Unsaved changes$')"
    xdotool key Return
    wait_for 15 has_window_named '^(Choose a file|Rows not bound)$' && save_unbound_anyway
    if ! wait_for 15 has_window_named '^Choose a file$'; then
      problems+=("load $1: no file dialog after \"Unsaved changes\"")
      return
    fi
  fi
  if ! answer_file_dialog '^Choose a file$' "$work/$name"; then
    problems+=("load $1: the file dialog did not close")
    focus "$(window_named '^Choose a file$')" && xdotool key Escape
  elif has_window_named '^Error'; then
    problems+=("load $1: an error box came up")
    focus "$(window_named '^Error')" && xdotool key Return
  else
    loads=$((loads + 1))
  fi
}

# ---- The session's course ----------------------------------------------------
echo "soak: $minutes minutes; editor pid $editor_pid on display $DISPLAY, JACK server $JACK_DEFAULT_SERVER"
next_save=10 save_count=0
minute=0 tick_lines=0
: >"$work/samples"
while editor_runs; do
  now=$(elapsed)
  if [ "$now" -ge $(((minute + 1) * 60)) ]; then
    minute=$((minute + 1))
    # Resident memory, and its parts: the program's own (anonymous), mapped
    # files (libraries, fonts, icons), shared memory (the JACK server's).
    read -r rss anon file shmem < <(awk '
      /^VmRSS:/ { r = $2 } /^RssAnon:/ { a = $2 } /^RssFile:/ { f = $2 } /^RssShmem:/ { s = $2 }
      END { print r + 0, a + 0, f + 0, s + 0 }' "/proc/$editor_pid/status" 2>/dev/null)
    # The ticks logged since the last sample, and whether a flood began
    # among them.
    read -r count longest dropped flood < <(
      tail -n +"$((tick_lines + 1))" "$work/ticks.log" 2>/dev/null |
        awk -v floods="$work/floods" '
          BEGIN { while ((getline line < floods) > 0) { split(line, f, " "); start[++k] = f[1] } }
          NF == 3 { n++; if ($2 > m) m = $2; d += $3; if (!first) first = $1; last = $1 }
          END {
            for (i = 1; i <= k; i++) if (start[i] >= first && start[i] <= last) fl = 1
            printf "%d %d %d %s\n", n, m, d, fl ? "(a flood)" : "-"
          }')
    tick_lines=$((tick_lines + count))
    [ "$flood" != - ] || flood=""
    echo "$now $rss $anon $file $shmem" >>"$work/samples"
    printf "  minute %3d: resident %6d KiB (own %6d, files %6d, shared %6d), longest tick %6.2f ms, %4d ticks, %4d messages dropped %s\n" \
      "$minute" "${rss:-0}" "${anon:-0}" "${file:-0}" "${shmem:-0}" "$(awk -v u="$longest" 'BEGIN { print u / 1000 }')" "$count" "$dropped" "$flood"
    [ "$minute" -lt "$minutes" ] || break
    continue
  fi
  if [ "$now" -ge "$next_save" ] && [ "$now" -lt $((seconds - 30)) ]; then
    save_count=$((save_count + 1))
    save_and_load "$save_count"
    # Three in the first minute, so that what the toolkit's file dialogs
    # keep from their first uses is in the memory the growth is measured
    # from; then one every four minutes.
    if [ "$save_count" -lt 3 ]; then next_save=$((next_save + 15)); else next_save=$((save_count * 240 - 480)); fi
    continue
  fi
  sleep 1
done

# ---- The figures -------------------------------------------------------------
alive=no
editor_runs && alive=yes
# The controller ends on its own with the session; early when the editor died.
[ "$alive" = yes ] || stop_process "$controller_pid"
wait "$controller_pid" 2>/dev/null
controller_pid=""
echo
echo "== Soak: $minutes minutes"
grep '^soak controller:' "$work/controller.log" || echo "controller: no summary (see $work/controller.log)"
echo "saves through the window: $saves, loads: $loads"
for p in "${problems[@]+"${problems[@]}"}"; do echo "  problem: $p"; done
python3 - "$work/samples" "$work/ticks.log" "$work/floods" <<'PY'
import sys

samples_path, ticks_path, floods_path = sys.argv[1:4]
status = 0
samples = [tuple(map(int, l.split())) for l in open(samples_path) if len(l.split()) == 5]
if len(samples) >= 2:
    first, last = samples[0], samples[-1]
    t0, t1 = first[0], last[0]
    rss0, rss1 = first[1], last[1]
    per_hour = (rss1 - rss0) * 3600.0 / (t1 - t0)
    print("memory: %d KiB after the first minute, %d KiB after %.1f min: %+.0f KiB per hour "
          "(limit: under 1024)" % (rss0, rss1, t1 / 60.0, per_hour))
    print("  of which own (anonymous) %+d KiB, mapped files %+d KiB, shared memory %+d KiB"
          % tuple(last[i] - first[i] for i in (2, 3, 4)))
    if per_hour >= 1024:
        print("FAIL: memory grows by 1 MiB or more per hour")
        status = 1
else:
    print("memory: too few samples to tell its growth")

# A flood's window: from its first message to a second after its last, when
# the queue has long been emptied of it.
floods = []
try:
    floods = [tuple(map(float, l.split()[:2])) for l in open(floods_path) if l.strip()]
except OSError:
    pass
outside, inside = [], []
dropped_out = dropped_in = 0
try:
    tick_lines = open(ticks_path).readlines()
except OSError:
    tick_lines = []
for line in tick_lines:
    f = line.split()
    if len(f) != 3:
        continue
    start, length, dropped = float(f[0]), int(f[1]), int(f[2])
    end = start + length / 1000.0
    if any(start <= b + 1000.0 and end >= a for a, b in floods):
        inside.append(length)
        dropped_in += dropped
    else:
        outside.append(length)
        dropped_out += dropped
if outside:
    ordered = sorted(outside)
    p99 = ordered[max(0, -(-99 * len(ordered) // 100) - 1)]
    print("ticks outside the floods: %d; 99th percentile %.2f ms (target: under 5 ms), "
          "longest %.2f ms" % (len(ordered), p99 / 1000.0, ordered[-1] / 1000.0))
else:
    print("ticks outside the floods: none logged")
print("messages dropped outside the floods: %d (target: 0)" % dropped_out)
if inside:
    print("during the %d floods: %d ticks, longest %.2f ms, %d messages dropped"
          % (len(floods), len(inside), max(inside) / 1000.0, dropped_in))
sys.exit(status)
PY
figures_status=$?

# The editor's own error lines; the MIDI back ends' start-up lines (no ALSA
# sequencer here, a JACK server looked for) are not the program's.
errors=$(grep -aiE 'error|critical|warning|fail|abort|assert' "$work/editor.log" |
  grep -avE 'ALSA lib|MidiInAlsa|MidiOutAlsa|MidiInJack::initialize|jack server is not running|Cannot connect to server|JackShmReadWritePtr' || true)
if [ -n "$errors" ]; then
  echo "error lines in the editor's output:"
  echo "$errors" | head -n 20 | sed 's/^/  /'
  n=$(echo "$errors" | wc -l)
  [ "$n" -le 20 ] || echo "  ... $n in all"
else
  echo "error lines in the editor's output: none"
fi

status=$figures_status
if [ "$alive" = yes ]; then
  echo "the editor is still running"
else
  wait "$editor_pid" 2>/dev/null
  echo "FAIL: the editor died (exit status $?)"
  editor_pid=""
  status=1
fi
[ "$status" -eq 0 ] || keep=1
exit "$status"
