#!/usr/bin/env bash
# Two `windows.sh --deps` started together on an empty cache: one builds the
# libraries, the other waits for it with a message and then uses them; both
# succeed. A run that finds the cache held longer than its bound gives up
# with a message and leaves the cache alone.
#
# The libraries are a small stand-in (one source package, a header copied)
# so that this runs in seconds; the locking around it is the script's own.
#   deps_lock_test.sh WINDOWS_SH
set -uo pipefail
windows_sh=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
die() {
  echo "FAIL: $*" >&2
  for f in "$work"/run-*.err; do [ -e "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }; done
  exit 1
}

export NOTELOOM_WIN_CACHE=$work/cache LOCK_TEST_DIR=$work
export NOTELOOM_WIN_RECIPE=$work/recipe.sh
cat >"$NOTELOOM_WIN_RECIPE" <<'EOF'
sources=(pugixml)
deps_recipe() {
  local prefix=$1 work=$2
  echo build >>"$LOCK_TEST_DIR/builds"
  # A build long enough for the other run to arrive: it lasts until that
  # run says it is waiting (at most two minutes).
  for _ in $(seq 600); do
    grep -qs "waiting for it" "$LOCK_TEST_DIR"/run-*.err && break
    sleep 0.2
  done
  install -D -m 0644 "$work"/pugixml-*/src/pugixml.hpp "$prefix/include/pugixml.hpp"
}
EOF

"$windows_sh" --deps >"$work/run-1.out" 2>"$work/run-1.err" &
first=$!
"$windows_sh" --deps >"$work/run-2.out" 2>"$work/run-2.err" &
second=$!
wait "$first"; first_status=$?
wait "$second"; second_status=$?

[ "$first_status" -eq 0 ] || die "the first run failed ($first_status)"
[ "$second_status" -eq 0 ] || die "the second run failed ($second_status)"
[ "$(cat "$work/builds" 2>/dev/null)" = build ] ||
  die "the libraries were built $(grep -c . "$work/builds" 2>/dev/null || echo 0) times, not once"
[ "$(grep -l "waiting for it" "$work"/run-*.err | wc -l)" -eq 1 ] || die "not exactly one run said it waits"
grep -qs "the other run is done" "$work"/run-*.err || die "the waiting run did not say it goes on"
grep -qs "building the libraries" "$work"/run-*.out || die "no run built the libraries"
[ "$(grep -l "building the libraries" "$work"/run-*.out | wc -l)" -eq 1 ] || die "both runs built"

shopt -s nullglob
entries=("$NOTELOOM_WIN_CACHE"/deps-*)
[ ${#entries[@]} -eq 1 ] || die "${#entries[@]} cache entries instead of one"
deps=${entries[0]}
[ -e "$deps/complete" ] || die "the cache entry is not marked complete"
[ -s "$deps/prefix/include/pugixml.hpp" ] || die "the stand-in library is missing"
[ ! -e "$deps/src" ] || die "the build folder was left behind"

# The bound: a run held up longer than NOTELOOM_WIN_LOCK_WAIT stops and
# says why; the cache entry stays as it is.
rm -f "$deps/complete"
before=$(cd "$NOTELOOM_WIN_CACHE" && find . | sort)
exec 8>>"$NOTELOOM_WIN_CACHE/lock"
flock 8
NOTELOOM_WIN_LOCK_WAIT=2 "$windows_sh" --deps >"$work/run-3.out" 2>"$work/run-3.err"
status=$?
exec 8>&-
[ "$status" -eq 1 ] || die "the held-up run ended with $status, not 1"
grep -q "giving up" "$work/run-3.err" || die "the held-up run did not say it gives up"
after=$(cd "$NOTELOOM_WIN_CACHE" && find . | sort)
[ "$before" = "$after" ] || die "the held-up run changed the cache"
[ "$(cat "$work/builds")" = build ] || die "the held-up run built"
echo "two runs at once: one build, one wait; a run held up past its bound gives up"
