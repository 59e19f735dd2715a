#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
exec "${NOTELOOM_BUILD_DIR:-build}/bin/noteloom"
