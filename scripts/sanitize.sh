#!/usr/bin/env bash
# Noteloom and its tests under the compiler's sanitizers, then the fuzz
# targets:
#   1. build-asan/  AddressSanitizer (with LeakSanitizer) and
#                   UndefinedBehaviorSanitizer: every native test (unit,
#                   file, GUI under Xvfb, JACK, end to end) but the two that
#                   bound resident-memory growth, since the sanitizer's
#                   shadow memory is resident too; the plain build runs them.
#                   The install and package tests are left out: they check
#                   the packaging, not the program's code.
#   2. build-tsan/  ThreadSanitizer: the MIDI tests (the FIFO's stress test,
#                   the JACK tests, the end-to-end tests).
#   3. build-fuzz/  the fuzz targets (clang, libFuzzer, ASan, UBSan), each:
#                   every input of its corpus and of its seeds once, then
#                   60 s of fresh fuzzing. The file loader's corpus is
#                   fuzz/corpus/, seeded with the mapping file fixtures; the
#                   profile import's is fuzz/profile-corpus/, seeded with the
#                   profiles QLC+ ships and the profile fixtures. A crashing
#                   input is copied into its target's corpus, to be committed
#                   with its fix.
# The first sanitizer error ends the test that found it. Suppressions, for
# third-party libraries only, are in scripts/sanitizers/. Every part runs;
# the exit status is non-zero when any failed.
#
# NOTELOOM_FUZZ_SECONDS changes the length of each fresh fuzzing run.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)

./scripts/setup.sh || exit 1

# What the sanitizer builds need beyond the plain build: clang and its
# runtimes for the fuzz target (GCC's sanitizer runtimes come with g++).
packages=(clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then as_root=(); else as_root=(sudo); fi
  echo "sanitize: installing ${missing[*]}"
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get install -y -qq --no-install-recommends "${missing[@]}" || exit 1
fi

supp=$root/scripts/sanitizers
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp"
export TSAN_OPTIONS="suppressions=$supp/tsan.supp:halt_on_error=1:second_deadlock_stack=1"

failed=()
started=$(date +%s)
step() { echo; echo "==== sanitize: $* ($(($(date +%s) - started)) s)"; }

configure() {  # build dir, then extra CMake arguments
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNOTELOOM_BUILD_BENCH=OFF "$@" >/dev/null
}

# The tests that bound resident-memory growth, those that call
# ResidentKiB(), as a gtest filter.
resident_bound_tests() {
  local file line test param
  for file in tests/*/*.cpp; do
    test=""
    while IFS= read -r line; do
      if [[ $line =~ ^TEST(_F|_P)?\(([A-Za-z0-9_]+),\ *([A-Za-z0-9_]+)\) ]]; then
        test="${BASH_REMATCH[2]}.${BASH_REMATCH[3]}"
        [ "${BASH_REMATCH[1]}" = _P ] && param=1 || param=0
      elif [[ -n $test && $line == *"ResidentKiB()"* ]]; then
        echo "$test"
        [ $param -eq 1 ] && echo "*/$test/*"
        test=""
      fi
    done <"$file"
  done
}

# ---- 1. AddressSanitizer and UndefinedBehaviorSanitizer ------------------------
step "AddressSanitizer + UndefinedBehaviorSanitizer: build-asan/"
if configure build-asan -DNOTELOOM_SANITIZE=address,undefined &&
   cmake --build build-asan -j "$jobs" >build-asan/build.log 2>&1; then
  left_out=$(resident_bound_tests | paste -sd:)
  echo "left out under ASan (its shadow memory is resident): ${left_out//:/, }"
  if ! GTEST_FILTER="-${left_out}" \
       ctest --test-dir build-asan --output-on-failure -j "$jobs" -E '^install\.'; then
    failed+=("ASan+UBSan tests")
  fi
else
  tail -n 40 build-asan/build.log 2>/dev/null
  failed+=("ASan+UBSan build")
fi

# ---- 2. ThreadSanitizer --------------------------------------------------------
step "ThreadSanitizer: build-tsan/, the MIDI tests"
if configure build-tsan -DNOTELOOM_SANITIZE=thread &&
   cmake --build build-tsan -j "$jobs" \
     --target midi_unit_tests jack_harness_tests midi_jack_tests midi_e2e_tests profile_jack_tests \
     >build-tsan/build.log 2>&1; then
  # One at a time: under ThreadSanitizer's slowdown, two JACK programs side
  # by side on two cores make the controllers' taps late.
  if ! ctest --test-dir build-tsan --output-on-failure -L midi; then
    failed+=("TSan MIDI tests")
  fi
else
  tail -n 40 build-tsan/build.log 2>/dev/null
  failed+=("TSan build")
fi

# ---- 3. The fuzz targets -------------------------------------------------------
seconds=${NOTELOOM_FUZZ_SECONDS:-60}
step "fuzz targets: build-fuzz/, their corpora and the fixtures, then $seconds s each"
artifacts=build-fuzz/artifacts
# A crash's input joins the target's corpus; the run fails.
keep_crashes() {  # corpus folder
  local found=0 input
  mkdir -p "$1"
  for input in "$artifacts"/*; do
    [ -f "$input" ] || continue
    cp "$input" "$1"/ && found=1
    echo "sanitize: the fuzz target failed on $input; it is now $1/$(basename "$input")"
    rm -f "$input"
  done
  return $found
}
# One target: every input of its corpus and its seeds once, then fresh
# fuzzing, whose new inputs go to build-fuzz/NAME-new, not into the
# repository.
#   run_fuzzer NAME CORPUS DICTIONARY SEED...  (files or folders; missing ones are passed over)
run_fuzzer() {
  local name=$1 corpus=$2 dict=$3
  shift 3
  local fuzzer=build-fuzz/bin/$name files=() folders=() seed
  for seed in "$corpus" "$@"; do
    if [ -d "$seed" ]; then
      folders+=("$seed")
      while IFS= read -r -d '' f; do files+=("$f"); done < <(find "$seed" -type f ! -name '.*' -print0)
    elif [ -f "$seed" ]; then
      files+=("$seed")
    fi
  done
  rm -rf "$artifacts"
  mkdir -p "$artifacts" "build-fuzz/$name-new"
  # Each input once; on a crash the input is the file named in the report.
  if ! "$fuzzer" -artifact_prefix="$artifacts/" "${files[@]}" >"build-fuzz/$name-replay.log" 2>&1; then
    tail -n 60 "build-fuzz/$name-replay.log"
    keep_crashes "$corpus"
    echo "sanitize: replaying $name's inputs failed (build-fuzz/$name-replay.log)"
    failed+=("$name replay")
  else
    echo "$name: replayed ${#files[@]} inputs of its corpus and seeds: no failure"
  fi
  if ! "$fuzzer" -max_total_time="$seconds" -timeout=20 -dict="$dict" \
       -artifact_prefix="$artifacts/" -print_final_stats=1 \
       "build-fuzz/$name-new" "${folders[@]}" >"build-fuzz/$name.log" 2>&1; then
    tail -n 60 "build-fuzz/$name.log"
    keep_crashes "$corpus"
    failed+=("$name fuzzing")
  else
    grep -E "^(#[0-9]+.*DONE|stat::number_of_executed_units)" "build-fuzz/$name.log" | tail -n 2
  fi
}
if CC=clang CXX=clang++ configure build-fuzz -DNOTELOOM_FUZZ=ON -DNOTELOOM_BUILD_TESTS=OFF &&
   cmake --build build-fuzz -j "$jobs" --target fuzz_mapping_load fuzz_profile_import \
     >build-fuzz/build.log 2>&1; then
  # The file loader, seeded with the mapping file fixtures.
  run_fuzzer fuzz_mapping_load fuzz/corpus fuzz/vtmidi.dict tests/file/fixtures
  # The profile import, seeded with the profiles QLC+ ships (copied into
  # build-fuzz/profile-seeds by the build) and the profile fixtures.
  run_fuzzer fuzz_profile_import fuzz/profile-corpus fuzz/qxi.dict build-fuzz/profile-seeds \
    tests/file/fixtures/profiles
else
  tail -n 40 build-fuzz/build.log 2>/dev/null
  failed+=("fuzz build")
fi

echo
echo "==== sanitize: done in $(($(date +%s) - started)) s"
if [ ${#failed[@]} -gt 0 ]; then
  echo "sanitize: FAILED: ${failed[*]}"
  exit 1
fi
echo "sanitize: no sanitizer error, no fuzz crash"
