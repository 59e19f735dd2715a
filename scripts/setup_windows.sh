#!/usr/bin/env bash
# Installs what the Windows build needs on Debian 12: the MinGW-w64 cross
# compiler, Python (it draws the icon), NSIS for the installer, Wine and the
# tools the Windows tests drive (icoutils reads the programs' resources),
# and a deb-src entry for the suites already configured, so that
# `apt-get source` can fetch the libraries' Debian source packages. Safe to
# run again; uses sudo when not run as root.
set -euo pipefail

packages=(
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  gcc cmake make pkg-config dpkg-dev xz-utils bzip2
  wine64 xvfb xdotool zip nsis icoutils python3
)

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  as_root=(false)
fi

# Two builds started together take turns here: two apt-get runs at once
# fail on apt's own lock instead of waiting for it.
exec 8>>"${TMPDIR:-/tmp}/noteloom-setup-windows-$(id -u).lock"
flock -w 900 8 || true

# deb-src entries: the same archives and suites as the binary entries.
src_list=/etc/apt/sources.list.d/noteloom-deb-src.sources
need_update=0
if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  tmp=$(mktemp)
  # Every deb822 stanza of type "deb" becomes one of type "deb-src".
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    awk 'BEGIN { RS=""; ORS="\n\n" }
         /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|\n|$)/ {
           gsub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f" >>"$tmp"
  done
  # One-line lists: "deb URI SUITE COMPONENTS" becomes "deb-src ...".
  if [ -e /etc/apt/sources.list ]; then
    sed -n 's/^deb\([ \t]\)/deb-src\1/p' /etc/apt/sources.list >>"$tmp.list"
  fi
  if [ -s "$tmp" ] || [ -s "$tmp.list" ]; then
    echo "setup: adding deb-src entries for the configured suites"
    if [ -s "$tmp" ]; then
      "${as_root[@]}" install -m 0644 "$tmp" "$src_list"
    fi
    if [ -s "$tmp.list" ]; then
      "${as_root[@]}" install -m 0644 "$tmp.list" /etc/apt/sources.list.d/noteloom-deb-src.list
    fi
    need_update=1
  fi
  rm -f "$tmp" "$tmp.list"
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# apt-get source needs the source indexes even when nothing is missing.
# (apt may keep them compressed: *_Sources.lz4.)
if [ "$need_update" -eq 0 ] && ! ls /var/lib/apt/lists/*_Sources* >/dev/null 2>&1; then
  need_update=1
fi
if [ ${#missing[@]} -gt 0 ] || [ "$need_update" -eq 1 ]; then
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
fi
