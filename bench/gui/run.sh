#!/usr/bin/env bash
# Runs the main window's benchmarks under a virtual X server of their own
# and prints the ratios to their yardsticks.
#   bench/gui/run.sh [build-dir] [extra Google Benchmark flags]
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=${1:-${NOTELOOM_BUILD_DIR:-build}}
shift || true
cmake --build "$build_dir" --target gui_bench startup_bench -j 2 >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export NO_AT_BRIDGE=1 GDK_BACKEND=x11
# The repetitions of the grid benchmarks run in random order, so that a
# burst of load on a shared machine does not fall on one side only; their
# medians are compared. The start-up benchmark takes the programs in turn
# itself and reports each one's median.
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  "$build_dir/bin/gui_bench" --benchmark_enable_random_interleaving=true \
  --benchmark_out="$out/grid.json" --benchmark_out_format=json "$@"
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  "$build_dir/bin/startup_bench" --benchmark_out="$out/startup.json" --benchmark_out_format=json "$@"

python3 - "$out/grid.json" "$out/startup.json" <<'PY'
import json, sys

def results(path):
    """Time per benchmark (the median where there are repetitions)."""
    found = {}
    for run in json.load(open(path))["benchmarks"]:
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
            continue
        found[run.get("run_name", run["name"])] = (run["real_time"], run["cpu_time"])
    return found

def pick(found, part):
    return next(v for k, v in found.items() if part in k)

grid = results(sys.argv[1])
rebuild, floor = pick(grid, "BM_RebuildGrid500"), pick(grid, "BM_PlainGridFill500")
opened, open_floor = pick(grid, "BM_Open500RowFile/"), pick(grid, "BM_Open500RowFileFloor")
startup = json.load(open(sys.argv[2]))["benchmarks"][0]
editor, same = (startup["noteloom_ms"],), (startup["same_widgets_frame_ms"],)
minimal, bare = (startup["minimal_frame_ms"],), (startup["bare_frame_ms"],)
print()
print("open 500-row file: %.2fx (editor %.1f ms / floor %.1f ms)"
      % (opened[0] / open_floor[0], opened[0], open_floor[0]))
print("grid rebuild of 500 rows / plain batched fill: %.2fx (wall %.2f / %.2f ms), %.2fx cpu"
      % (rebuild[0] / floor[0], rebuild[0], floor[0], rebuild[1] / floor[1]))
redraw = pick(grid, "BM_RedrawWholeGrid500")
for label, name in (("bind a bank of 500 rows", "BM_BindBank500/"),
                    ("undo that bank", "BM_UndoBank500"),
                    ("paste 500 rows", "BM_Paste500")):
    took = pick(grid, name)
    print("%s / whole grid shown anew: %.2fx (wall %.1f / %.1f ms, medians of 9), %.2fx cpu;"
          " target at most 2x" % (label, took[0] / redraw[0], took[0], redraw[0], took[1] / redraw[1]))
chooser = pick(grid, "BM_BindBank500WithChooser")
print("  the bank bound with the chooser's making (as for one row): %.2fx (wall %.1f ms), %.2fx cpu"
      % (chooser[0] / redraw[0], chooser[0], chooser[1] / redraw[1]))
print("start-up: %.2fx (editor %.0f ms / same-widgets floor %.0f ms)"
      % (editor[0] / same[0], editor[0], same[0]))
print("start-up to first window, editor / minimal frame: %.2fx (medians %.1f / %.1f ms)"
      % (editor[0] / minimal[0], editor[0], minimal[0]))
print("start-up to first window, editor / bare frame: %.2fx (medians %.1f / %.1f ms)"
      % (editor[0] / bare[0], editor[0], bare[0]))
PY
