#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. The tests start the
# servers they need (Xvfb, JACK) themselves.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
ctest --test-dir "${NOTELOOM_BUILD_DIR:-build}" --output-on-failure -j "$(nproc)" "$@"
