#!/usr/bin/env bash
# Starts the editor under a virtual X server, enters a few controls with
# "Simulate Key" as a user would, and writes screenshots of the main window
# and of the action chooser into docs/.
#   scripts/screenshot.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-${NOTELOOM_BUILD_DIR:-build}}
[ -x "$build_dir/bin/noteloom" ] || ./scripts/build.sh
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
  python3 scripts/screenshot_driver.py "$build_dir/bin/noteloom" docs
