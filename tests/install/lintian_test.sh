#!/usr/bin/env bash
# lintian on the built .deb: no error and no warning. Information tags, such
# as the hardening notes, are shown but allowed.
set -uo pipefail
deb=$(ls "$1"/*.deb | head -n1)
report=$(lintian --display-info --tag-display-limit 0 "$deb" 2>"$1/lintian.stderr")
status=$?
[ -n "$report" ] && echo "$report"
# lintian exits 2 on a fault of its own, not about the package.
if [ "$status" -ge 2 ] || [ -z "$deb" ]; then
  cat "$1/lintian.stderr" >&2
  echo "FAIL: lintian did not run" >&2
  exit 1
fi
if grep -qE '^[EW]: ' <<<"$report"; then
  echo "FAIL: lintian reports errors or warnings" >&2
  exit 1
fi
echo "lintian: no errors or warnings"
