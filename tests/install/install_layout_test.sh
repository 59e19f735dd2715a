#!/usr/bin/env bash
# cmake --install into a scratch folder; every installed file is where Debian
# expects it and passes the desktop and AppStream validators.
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
for f in usr/bin/noteloom usr/bin/noteloom-cli; do
  [ -x "$stage/$f" ] || fail "$f missing or not executable"
done
desktop=$stage/usr/share/applications/org.noteloom.Noteloom.desktop
metainfo=$stage/usr/share/metainfo/org.noteloom.Noteloom.metainfo.xml
icon=$stage/usr/share/icons/hicolor/64x64/apps/org.noteloom.Noteloom.png
[ -f "$desktop" ] || fail "desktop entry missing"
[ -f "$metainfo" ] || fail "metainfo missing"
[ -f "$icon" ] || fail "icon missing"

desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
grep -q '^Categories=.*Audio;.*Midi;' "$desktop" || fail "desktop categories"
grep -q '^Exec=noteloom$' "$desktop" || fail "desktop Exec"

# A 64 x 64 PNG: width and height are the big-endian words at 16 and 20.
[ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "icon is no PNG"
size=$(od -An -tu1 -j16 -N8 "$icon" | tr -s ' ' | sed 's/^ //')
[ "$size" = "0 0 0 64 0 0 0 64" ] || fail "icon size is not 64x64: $size"

"$stage/usr/bin/noteloom-cli" --version | grep -q '2.0.1' || fail "installed noteloom-cli --version"
echo "install layout: ok"
