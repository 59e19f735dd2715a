#!/usr/bin/env bash
# Builds Noteloom in release mode and runs every benchmark of the project,
# printing each figure as a ratio against its yardstick. Starts its own
# virtual X server and JACK server where a benchmark needs them. The three
# figures a user feels, opening a 500-row file, start-up and saving 500
# rows, each come as one line "NAME: R.RRx (editor ... / floor ...)";
# importing the largest controller profile that QLC+ ships comes beside
# loading a 500-row file.
#   scripts/bench.sh [extra Google Benchmark flags]
set -euo pipefail
cd "$(dirname "$0")/.."
export NOTELOOM_BUILD_DIR=${NOTELOOM_BUILD_DIR:-build-release}
NOTELOOM_BUILD_TYPE=Release ./scripts/build.sh -DNOTELOOM_BUILD_TESTS=OFF -DNOTELOOM_BUILD_BENCH=ON >/dev/null
bin=$NOTELOOM_BUILD_DIR/bin
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp")
export NO_AT_BRIDGE=1 GDK_BACKEND=x11

echo "== Mapping files: 500 rows, against bare pugixml; a controller profile's import"
# The repetitions run in random order, so that a burst of load or of disk
# traffic (the saves' fsyncs) falls on the editor and its floor alike.
"$bin/file_bench" --benchmark_repetitions=9 --benchmark_report_aggregates_only=true \
  --benchmark_enable_random_interleaving=true \
  --benchmark_out="$out/file.json" --benchmark_out_format=json "$@" >/dev/null 2>"$out/file.err" \
  || { cat "$out/file.err" >&2; exit 1; }
python3 - "$out/file.json" <<'PY'
import json, sys
runs = {}
for r in json.load(open(sys.argv[1]))["benchmarks"]:
    if r.get("aggregate_name", "median") == "median" and not r.get("error_occurred"):
        scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[r.get("time_unit", "ns")]
        runs[r.get("run_name", r["name"]).split("/")[0]] = r["real_time"] * scale
def time(name):
    return runs[name]
def unit(v):
    return "%.1f us" % (v / 1000.0)
a, b = time("BM_Save"), time("BM_SaveFloor")
print("save 500 rows: %.2fx (editor %.1f ms / floor %.1f ms)" % (a / b, a / 1e6, b / 1e6))
built = time("BM_SaveBuiltDocument")
print("  of which building the text from the table %.2f ms, and the crash-safe"
      " write beyond the floor (checks, folder sync) %.2f ms" % ((a - built) / 1e6, (built - b) / 1e6))
pairs = [("load (parse, read, sort)", "BM_Load", "BM_BareLoad", None),
         ("save (build, write, fsync, rename)", "BM_Save", "BM_BareSave", None),
         ("save without the fsyncs", "BM_SaveUnsynced", "BM_BareSave", None),
         ("save against save_file + fsync", "BM_Save", "BM_BareSaveSynced", None)]
for label, ours, floor, target in pairs:
    a, b = time(ours), time(floor)
    t = "; target %s" % target if target else ""
    print("%-36s %.2fx  (%s / %s%s)" % (label, a / b, unit(a), unit(b), t))
if "BM_ImportProfile" in runs:
    a, b = time("BM_ImportProfile"), time("BM_Load")
    print("import profile (Launch Control XL, 896 controls, 500 rows) against loading 500 rows:"
          " %.2fx  (%s / %s; target 1.5x)" % (a / b, unit(a), unit(b)))
    print("  of which reading and checking the profile %s, planning and adding the rows %s"
          % (unit(time("BM_ReadProfile")), unit(time("BM_PlanProfileImport"))))
else:
    print("import profile: not measured (qlcplus-data is not installed)")
PY

echo
echo "== Main window (under Xvfb)"
bench/gui/run.sh "$NOTELOOM_BUILD_DIR" "$@" 2>/dev/null | sed -n '/^open 500-row file/,$p'

echo
echo "== MIDI input"
"$bin/midi_callback_bench" --benchmark_out="$out/cb.json" --benchmark_out_format=json "$@" >/dev/null 2>"$out/cb.err" \
  || { cat "$out/cb.err" >&2; exit 1; }
python3 - "$out/cb.json" <<'PY'
import json, sys
for r in json.load(open(sys.argv[1]))["benchmarks"]:
    print("receive callback %-40s %.2f ns per message" % (r["name"], r["cpu_time"]))
PY
# Starts its own X server and JACK server.
echo "learning latency, message pair sent to row selected, against one timer period:"
"$bin/midi_latency_bench" "$@" 2>/dev/null | sed -n '/^per timer period/,$p'
# Starts its own JACK server.
"$bin/port_check_bench" --benchmark_out="$out/check.json" --benchmark_out_format=json "$@" >/dev/null 2>"$out/check.err" \
  || { cat "$out/check.err" >&2; exit 1; }
python3 - "$out/check.json" <<'PY'
import json, sys
runs = {}
for r in json.load(open(sys.argv[1]))["benchmarks"]:
    if r.get("aggregate_name", "median") == "median":
        runs[r.get("run_name", r["name"])] = r["cpu_time"]  # microseconds
ours, floor = runs["BM_PortCheck"], runs["BM_BarePortListing"]
print("port list check (4 ports, once a second) %.2fx  (%.1f / %.1f us CPU per look "
      "against the bare RtMidi listing; %.4f %% of one core)" % (ours / floor, ours, floor, ours / 1e4))
PY


echo
echo "== Open window at rest (under Xvfb)"
"${xvfb[@]}" python3 bench/app/idle_and_memory.py "$bin/noteloom" "$bin/same_widgets_frame" "$bin/bare_jack_input"
