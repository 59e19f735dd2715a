#!/usr/bin/env bash
# Checks the .deb that build_package.sh made: its metadata, its files once
# unpacked into a scratch root, its manual pages as man finds them, and the
# packaged program, started as its desktop entry says on a private X server
# until its main window is shown.
set -euo pipefail
deb=$(ls "$1"/noteloom_*_amd64.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || deb=$(ls "$1"/*.deb | head -n1)
work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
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

# Suggested: a MIDI server, and QLC+'s controller profiles for the import.
suggests=$(dpkg-deb -f "$deb" Suggests)
echo "Suggests: $suggests"
for p in jackd2 qlcplus-data; do
  echo "$suggests" | tr ',' '\n' | sed 's/ //g' | grep -qx "$p" || fail "does not suggest $p"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
for f in usr/bin/noteloom usr/bin/noteloom-cli usr/share/applications/org.noteloom.Noteloom.desktop \
         usr/share/metainfo/org.noteloom.Noteloom.metainfo.xml \
         usr/share/mime/packages/org.noteloom.Noteloom.xml \
         usr/share/icons/hicolor/64x64/apps/org.noteloom.Noteloom.png \
         usr/share/icons/hicolor/scalable/apps/org.noteloom.Noteloom.svg \
         usr/share/man/man1/noteloom.1.gz usr/share/man/man1/noteloom-cli.1.gz \
         usr/share/doc/noteloom/copyright usr/share/doc/noteloom/changelog.gz; do
  [ -e "$root/$f" ] || fail "package lacks /$f"
done

# "man noteloom-cli" and "man noteloom" find and show the packaged pages.
for page in noteloom noteloom-cli; do
  found=$(MANPATH="$root/usr/share/man" man -w "$page") || fail "man does not find $page"
  [ "$found" = "$root/usr/share/man/man1/$page.1.gz" ] || fail "man $page opens $found"
  shown=$(MANPATH="$root/usr/share/man" MANWIDTH=80 man "$page" 2>/dev/null) || fail "man $page"
  grep -q "^NAME" <<<"$shown" || fail "man $page shows no page"
done

# Start the program named by the desktop entry's Exec line, as a file
# manager does with a .vtmidi file (%f is the file's name).
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/org.noteloom.Noteloom.desktop")
exec_cmd=${exec_line%% *}
[ "$exec_line" = "$exec_cmd %f" ] || fail "the desktop entry's Exec line is \"$exec_line\""
export JACK_DEFAULT_SERVER="noteloom-pkg-test-$$" JACK_NO_START_SERVER=1
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config
mkdir -p "$HOME"
source_fixture=$(cd "$(dirname "$0")/../file/fixtures" && pwd)/example.vtmidi
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$1" "$3" > "$2/program.log" 2>&1 &
  prog=$!
  # The file loaded once it is the newest recent file in the settings.
  for i in $(seq 1 100); do
    if xwininfo -root -tree 2>/dev/null | grep -q "\"Error loading the file\""; then
      echo "the file handed over did not load"; kill $prog; exit 1
    fi
    if xwininfo -root -tree 2>/dev/null | grep -q "Midi Editor\"" &&
       grep -qxF "File1=$3" "$HOME/config/noteloom/noteloom.conf" 2>/dev/null; then
      kill $prog; wait $prog 2>/dev/null; exit 0
    fi
    kill -0 $prog 2>/dev/null || { echo "program ended early:"; cat "$2/program.log"; exit 1; }
    sleep 0.1
  done
  echo "no window with the file within 10 seconds"; kill $prog; exit 1
' _ "$root/usr/bin/$exec_cmd" "$work" "$source_fixture" || fail "packaged program did not show its window with the file"
echo "debian package: ok"
