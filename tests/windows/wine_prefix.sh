#!/usr/bin/env bash
# Makes the tests' Wine prefix ($WINEPREFIX) once; later runs reuse it.
set -euo pipefail
if [ -e "$WINEPREFIX/system.reg" ]; then exit 0; fi
rm -rf "$WINEPREFIX"
DISPLAY= "$WINE" wineboot --init >/dev/null 2>&1
"$WINESERVER" -w
test -e "$WINEPREFIX/system.reg"
