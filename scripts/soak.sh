#!/usr/bin/env bash
# A long session of the real editor with a controller streaming into it, and
# what that session does to the program.
#   scripts/soak.sh [MINUTES]      (default 60, at least 2)
#
# Builds the editor and the soak controller (bench/soak) into
# ${NOTELOOM_BUILD_DIR:-build}/, then starts, each of its own: a JACK server
# (dummy driver) in a /dev/shm of its own, a virtual X server, the controller
# (64 controls played in bursts, a flood of about 4,150 messages every three
# minutes from minute 1:30) and the editor, which opens the controller's
# port. Three times in the first minute, then every four minutes, it saves
# the table with "Save as" and loads that file again, with the keys a user
# presses (Ctrl+Shift+S, Ctrl+O, Enter).
# Every 5 s it samples the editor's memory: its own (anonymous pages: the
# heap, the stacks; from /proc/PID/smaps_rollup), its mapped files and the
# shared memory it maps (the JACK server's). Once a minute it prints that
# memory and the longest timer tick of that minute (read from
# NOTELOOM_TICK_LOG). At the end it prints the memory's growth per hour
# after the first minute (scripts/memory_verdict.py: a least-squares line
# and its 95 % interval, for the own memory and for the whole), the 99th
# percentile and the longest tick outside the floods and the messages
# dropped outside them (scripts/tick_verdict.py), any error line in the
# editor's output, and whether the editor still runs.
#
# Exits 1 when the editor died, made no save or no load, printed an error
# line of its own, took 5 ms or more at the 99th percentile of its ticks
# outside the floods, or dropped a message outside the floods. A run of 10
# minutes or more also fails when the editor's own memory surely grows by
# 1 MiB or more per hour (the interval's lower end); a shorter one prints
# the memory's figures without judging them. Exits 2 when the session could
# not be set up. Every process it starts is ended, however it ends.
# NOTELOOM_SOAK_KEEP=1 keeps the session's folder (logs, tick log, memory
# samples, saved files), which is otherwise kept only when the run failed.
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

jackd_pid="" xvfb_pid="" controller_pid="" editor_pid="" sampler_pid=""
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
  stop_process "$sampler_pid"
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

# Rows learned and never bound, or doubled actions, are asked about before
# any save: "Save anyway" (Alt+A), as a user who binds them later would
# answer. True once the question, when it came, has closed.
save_unbound_anyway() {
  has_window_named '^(Rows not bound|Doubled actions)$' || return 0
  focus "$(window_named '^(Rows not bound|Doubled actions)$')"
  xdotool key alt+a
  wait_for 15 no_window_named '^(Rows not bound|Doubled actions)$'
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
  wait_for 15 has_window_named '^(Save file as|Rows not bound|Doubled actions)' && save_unbound_anyway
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
    wait_for 15 has_window_named '^(Choose a file|Rows not bound|Doubled actions)$' && save_unbound_anyway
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
# The editor's memory, in KiB: resident, its own (anonymous), mapped files
# (libraries, fonts, icons), shared memory (the JACK server's). The own
# memory is counted page by page in smaps_rollup; status's RssAnon is a
# counter the kernel keeps only roughly.
memory_of() {  # PID
  local files=("/proc/$1/status")
  [ -r "/proc/$1/smaps_rollup" ] && files+=("/proc/$1/smaps_rollup")
  awk '
    FNR == 1 { rollup = FILENAME ~ /smaps_rollup$/ }
    !rollup && $1 == "VmRSS:" { r = $2 }
    !rollup && $1 == "RssAnon:" { a = $2 }
    !rollup && $1 == "RssFile:" { f = $2 }
    !rollup && $1 == "RssShmem:" { s = $2 }
    rollup && $1 == "Rss:" { r = $2 }
    rollup && $1 == "Anonymous:" { a = $2 }
    END { if (r == "") exit 1; print r + 0, a + 0, f + 0, s + 0 }' "${files[@]}" 2>/dev/null
}

# Every 5 s, in the background, whatever the session is doing:
#   SECONDS RESIDENT OWN FILES SHARED
sample_memory() {
  local now line
  while editor_runs; do
    now=$EPOCHREALTIME
    line=$(memory_of "$editor_pid") &&
      echo "$(awk -v n="${now/[.,]/}" -v s="${start/[.,]/}" 'BEGIN { printf "%.3f", (n - s) / 1e6 }') $line" >>"$work/samples"
    sleep 5
  done
}

echo "soak: $minutes minutes; editor pid $editor_pid on display $DISPLAY, JACK server $JACK_DEFAULT_SERVER"
next_save=10 save_count=0
minute=0 tick_lines=0
: >"$work/samples"
sample_memory &
sampler_pid=$!
while editor_runs; do
  now=$(elapsed)
  if [ "$now" -ge $(((minute + 1) * 60)) ]; then
    minute=$((minute + 1))
    read -r rss anon file shmem < <(memory_of "$editor_pid")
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
stop_process "$sampler_pid"
sampler_pid=""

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
python3 scripts/memory_verdict.py --minutes "$minutes" "$work/samples"
memory_status=$?
python3 scripts/tick_verdict.py "$work/ticks.log" "$work/floods"
ticks_status=$?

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

status=0
[ "$memory_status" -eq 0 ] && [ "$ticks_status" -eq 0 ] || status=1
if [ "$saves" -eq 0 ] || [ "$loads" -eq 0 ]; then
  echo "FAIL: no save or no load was made through the window"
  status=1
fi
if [ -n "$errors" ]; then
  echo "FAIL: the editor printed error lines"
  status=1
fi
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
