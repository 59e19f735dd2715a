#!/usr/bin/env bash
# noteloom-cli.exe under Wine against the Linux noteloom-cli: the same bytes
# for every fixture, the same exit codes on bad files; Windows paths with a
# drive letter, backslashes and names outside ASCII.
#   cli_test.sh WINDOWS_CLI LINUX_CLI FIXTURES
set -uo pipefail
win_cli=$1 linux_cli=$2 fixtures=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The Windows name of a Linux path: Wine maps drive Z: to /.
win_path() { printf 'Z:%s' "${1//\//\\}"; }
run_win() { "$WINE" "$win_cli" "$@" </dev/null; }

mkdir -p "$work/linux" "$work/win"

# Every fixture, normalized by both, given by absolute drive-letter paths.
for fixture in "$fixtures"/*.vtmidi; do
  name=$(basename "$fixture")
  "$linux_cli" normalize "$fixture" "$work/linux/$name" >/dev/null
  linux_status=$?
  run_win normalize "$(win_path "$fixture")" "$(win_path "$work/win/$name")" >/dev/null
  win_status=$?
  [ "$win_status" -eq "$linux_status" ] || fail "$name: exit $win_status, Linux $linux_status"
  cmp -s "$work/linux/$name" "$work/win/$name" || fail "$name: normalized bytes differ from Linux"
done

# Bad files: not XML, truncated, missing, a folder. Both fail alike and
# write nothing.
mkdir -p "$work/bad/folder.vtmidi"
printf 'not a mapping file' >"$work/bad/text.vtmidi"
head -c 40 "$fixtures/example.vtmidi" >"$work/bad/cut.vtmidi"
: >"$work/bad/empty-file.vtmidi"
for bad in text.vtmidi cut.vtmidi empty-file.vtmidi missing.vtmidi folder.vtmidi; do
  for command in check list normalize; do
    args_linux=("$work/bad/$bad")
    args_win=("$(win_path "$work/bad/$bad")")
    if [ "$command" = normalize ]; then
      args_linux+=("$work/linux/out-$bad")
      args_win+=("$(win_path "$work/win/out-$bad")")
    fi
    "$linux_cli" "$command" "${args_linux[@]}" >/dev/null 2>&1
    linux_status=$?
    run_win "$command" "${args_win[@]}" >/dev/null 2>&1
    win_status=$?
    [ "$win_status" -eq "$linux_status" ] || fail "$command $bad: exit $win_status, Linux $linux_status"
    [ "$linux_status" -ne 0 ] || fail "$command $bad: Linux accepted a bad file"
  done
  [ ! -e "$work/win/out-$bad" ] || fail "normalize $bad wrote a file"
done

# Usage errors.
for args in "" "frobnicate" "normalize only-one"; do
  # shellcheck disable=SC2086
  "$linux_cli" $args >/dev/null 2>&1
  linux_status=$?
  # shellcheck disable=SC2086
  run_win $args >/dev/null 2>&1
  win_status=$?
  [ "$win_status" -eq "$linux_status" ] || fail "'$args': exit $win_status, Linux $linux_status"
done

# Relative paths with backslashes, from the current folder.
mkdir -p "$work/rel/sub"
cp "$fixtures/messy.vtmidi" "$work/rel/sub/in.vtmidi"
(cd "$work/rel" && run_win normalize 'sub\in.vtmidi' 'sub\out' >/dev/null) ||
  fail "relative backslash paths: exit $?"
cmp -s "$work/linux/messy.vtmidi" "$work/rel/sub/out.vtmidi" ||
  fail "relative backslash paths: sub/out.vtmidi missing or different"

# Names outside ASCII, in and out; the existing target is replaced.
unicode_in="$work/Übergabe-ノート-ëü.vtmidi"
unicode_out="$work/Ergebnis-音符-ß"
cp "$fixtures/example.vtmidi" "$unicode_in"
printf 'old' >"$unicode_out.vtmidi"
run_win check "$(win_path "$unicode_in")" >/dev/null || fail "check of a non-ASCII name: exit $?"
run_win normalize "$(win_path "$unicode_in")" "$(win_path "$unicode_out")" >/dev/null ||
  fail "normalize to a non-ASCII name: exit $?"
cmp -s "$work/linux/example.vtmidi" "$unicode_out.vtmidi" ||
  fail "non-ASCII names: output missing or different"
# Nothing but the two files is left beside them (no temporary file).
entries=$(find "$work" -mindepth 1 -maxdepth 1 -type f | wc -l)
[ "$entries" -eq 2 ] || fail "files left beside the target: $(ls -A "$work")"

# A target in a folder that does not exist.
run_win normalize "$(win_path "$fixtures/example.vtmidi")" "$(win_path "$work/no/such/out")" >/dev/null 2>&1
status=$?
"$linux_cli" normalize "$fixtures/example.vtmidi" "$work/no/such/out" >/dev/null 2>&1
[ "$status" -eq $? ] || fail "missing folder: exit $status differs from Linux"

# What the user reads: "check" of a file named with "ö", from its folder, in
# a console (Wine's, on a terminal of its own made by script) and
# redirected to a file; a missing one of the same kind, on standard error.
console=$work/console
mkdir -p "$console"
cp "$fixtures/example.vtmidi" "$console/Mön show.vtmidi"
summary=$(cd "$console" && "$linux_cli" check "Mön show.vtmidi") || fail "Linux check of Mön show.vtmidi"
(cd "$console" && run_win check "Mön show.vtmidi" >"$work/redirected.out") ||
  fail "check Mön show.vtmidi, redirected: exit $?"
[ "$(tr -d '\r' <"$work/redirected.out")" = "$summary" ] ||
  fail "redirected output: \"$(cat "$work/redirected.out")\" instead of the UTF-8 \"$summary\""
# With Windows line ends, as README.txt says.
lines=$(wc -l <"$work/redirected.out")
[ "$lines" -gt 0 ] && [ "$(grep -c $'\r$' "$work/redirected.out")" -eq "$lines" ] ||
  fail "redirected output: not every line ends in CR LF"
printf '%s\n' "cd \"\$1\" || exit 1" \
  "\"\$WINE\" \"\$2\" check \"Mön show.vtmidi\"" \
  "\"\$WINE\" \"\$2\" check \"Mön gone.vtmidi\"" \
  "exit 0" >"$work/in-console.sh"
# The terminal's text: Wine's console moves the cursor over blanks and
# hides it while drawing; the moves become blanks again.
shown=$(script -qec "bash '$work/in-console.sh' '$console' '$win_cli'" /dev/null </dev/null |
  perl -pe 's/\e\[(\d*)C/" " x ($1 || 1)/ge; s/\e\[[0-9;?]*[A-Za-z]//g; s/\r//g')
printf '%s\n' "$shown" | grep -qxF "$summary" ||
  fail "the console shows \"$shown\" instead of \"$summary\""
printf '%s\n' "$shown" | grep -q "^Mön gone.vtmidi: [A-Z]" ||
  fail "the console shows no error for Mön gone.vtmidi: \"$shown\""

if [ "$failures" -ne 0 ]; then
  echo "$failures failures" >&2
  exit 1
fi
echo "noteloom-cli.exe matches the Linux build"
