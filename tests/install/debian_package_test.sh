#!/usr/bin/env bash
# Builds the .deb with CPack, checks its metadata, unpacks it into a scratch
# root and starts the packaged program, as its desktop entry says, on a
# private X server until its main window is shown.
set -euo pipefail
build=$1
work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >/dev/null) || fail "cpack"
deb=$(ls "$work"/out/noteloom_*_amd64.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || deb=$(ls "$work"/out/*.deb | head -n1)
[ -f "$deb" ] || fail "no package built"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libwxgtk3.2 libpugixml1v5 librtmidi; do
  echo "$depends" | grep -q "$lib" || fail "runtime dependency $lib missing"
done
# Every dependency is a package that exists on this system.
for dep in $(echo "$depends" | tr ',' '\n' | sed 's/(.*)//; s/|.*//; s/ //g'); do
  dpkg-query -W -f='${Status}' "$dep" 2>/dev/null | grep -q "install ok installed" \
    || fail "dependency $dep is not installable here"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
for f in usr/bin/noteloom usr/bin/noteloom-cli usr/share/applications/org.noteloom.Noteloom.desktop \
         usr/share/metainfo/org.noteloom.Noteloom.metainfo.xml \
         usr/share/icons/hicolor/64x64/apps/org.noteloom.Noteloom.png; do
  [ -e "$root/$f" ] || fail "package lacks /$f"
done

# Start the program named by the desktop entry's Exec line.
exec_cmd=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/org.noteloom.Noteloom.desktop")
export JACK_DEFAULT_SERVER="noteloom-pkg-test-$$" JACK_NO_START_SERVER=1
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$1" > "$2/program.log" 2>&1 &
  prog=$!
  for i in $(seq 1 100); do
    if xwininfo -root -tree 2>/dev/null | grep -q "\"Midi Editor\""; then
      kill $prog; wait $prog 2>/dev/null; exit 0
    fi
    kill -0 $prog 2>/dev/null || { echo "program ended early:"; cat "$2/program.log"; exit 1; }
    sleep 0.1
  done
  echo "no window within 10 seconds"; kill $prog; exit 1
' _ "$root/usr/bin/$exec_cmd" "$work" || fail "packaged program did not show its window"
echo "debian package: ok"
