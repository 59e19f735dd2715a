#!/usr/bin/env bash
# Installs what is missing, then configures and builds Noteloom into build/.
#   scripts/build.sh                    everything: programs, tests, benchmarks
#   scripts/build.sh --target NAME...   only these targets and what they need
# Other arguments go to the CMake configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
configure_args=()
build_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --target)
      build_args+=(--target "$2")
      shift 2
      ;;
    *)
      configure_args+=("$1")
      shift
      ;;
  esac
done
build_dir=${NOTELOOM_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE="${NOTELOOM_BUILD_TYPE:-RelWithDebInfo}" \
  ${configure_args[@]+"${configure_args[@]}"} >/dev/null
cmake --build "$build_dir" -j "$(nproc)" ${build_args[@]+"${build_args[@]}"}
