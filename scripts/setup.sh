#!/usr/bin/env bash
# Installs the Debian 12 packages Noteloom needs to build, test and run.
# Safe to run again; uses sudo when not run as root. qlcplus-data holds the
# controller profiles that the profile import's tests read; chromium, tidy and
# poppler-utils print and read back the sheet's page in its tests.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libwxgtk3.2-dev librtmidi-dev libpugixml-dev
  googletest libgtest-dev libbenchmark-dev
  xvfb xauth x11-utils xdotool openbox jackd2 libjack-jackd2-dev
  desktop-file-utils appstream appstream-util shared-mime-info libglib2.0-bin dpkg-dev file python3 libxml2-utils
  lintian help2man man-db librsvg2-bin
  chromium tidy poppler-utils
  qlcplus-data
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "setup: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
