#!/usr/bin/env bash
# The event log under Wine: midi_editor.log in the user's temporary folder,
# appended to; a folder in its place is left alone.
#   event_log_test.sh EVENT_LOG_PROBE_EXE
set -uo pipefail
probe=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

path=$("$WINE" "$probe" first </dev/null | tr -d '\r') || fail "the probe failed"
case "$path" in
  *\\Temp\\midi_editor.log) ;;
  *) fail "the log is not in the temporary folder: $path" ;;
esac
# The Linux name of the Windows path (drive C: is the prefix's drive_c).
unix_path=$WINEPREFIX/dosdevices/$(printf '%s' "${path:0:2}" | tr 'A-Z' 'a-z')${path:2}
unix_path=${unix_path//\\//}
rm -rf "$unix_path"
"$WINE" "$probe" "first line" </dev/null >/dev/null || fail "the probe failed"
"$WINE" "$probe" "second line" </dev/null >/dev/null || fail "the probe failed"
[ -f "$unix_path" ] || fail "no log file at $unix_path"
grep -Eq '^[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}:[0-9]{2}:[0-9]{2} ERROR first line$' "$unix_path" ||
  fail "first line missing: $(cat "$unix_path")"
[ "$(grep -c ' ERROR ' "$unix_path")" -eq 2 ] || fail "not appended: $(cat "$unix_path")"

# Something that is no regular file in its place is not written into.
rm -f "$unix_path"
mkdir "$unix_path"
"$WINE" "$probe" "into a folder" </dev/null >/dev/null || fail "the probe failed with a folder in place"
[ -z "$(ls -A "$unix_path")" ] || fail "something was written into the folder"
rmdir "$unix_path"
echo "event log: $path"
