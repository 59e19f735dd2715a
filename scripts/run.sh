#!/usr/bin/env bash
# Installs what is missing, builds the editor (only its own program and the
# libraries under it, not the tests and benchmarks), and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh --target noteloom
exec "${NOTELOOM_BUILD_DIR:-build}/bin/noteloom"
