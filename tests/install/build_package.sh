#!/usr/bin/env bash
# Builds the .deb with CPack into a fresh folder, for the package tests.
set -euo pipefail
build=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out" >/dev/null) || { echo "FAIL: cpack" >&2; exit 1; }
ls "$out"/*.deb
