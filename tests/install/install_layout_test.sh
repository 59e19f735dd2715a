#!/usr/bin/env bash
# cmake --install into a scratch folder; every installed file is where Debian
# expects it and passes the desktop and AppStream validators; the type of
# .vtmidi files reaches the MIME database built from the folder, and a
# look-up there gives it; the manual pages render and follow the programs;
# the icons are drawn at every size.
set -euo pipefail
build=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
stage=$(mktemp -d)
lookup=$(mktemp -d)
trap 'rm -rf "$stage" "$lookup"' EXIT

DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
for f in usr/bin/noteloom usr/bin/noteloom-cli; do
  [ -x "$stage/$f" ] || fail "$f missing or not executable"
done
cli=$stage/usr/bin/noteloom-cli
desktop=$stage/usr/share/applications/org.noteloom.Noteloom.desktop
metainfo=$stage/usr/share/metainfo/org.noteloom.Noteloom.metainfo.xml
doc=$stage/usr/share/doc/noteloom
man1=$stage/usr/share/man/man1
[ -f "$desktop" ] || fail "desktop entry missing"
[ -f "$metainfo" ] || fail "metainfo missing"

desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --pedantic --no-net "$metainfo" || fail "appstreamcli validate --pedantic"
appstream-util validate --nonet "$metainfo" || fail "appstream-util validate"
grep -q '^Categories=.*Audio;.*Midi;' "$desktop" || fail "desktop categories"
# A file manager hands the file opened over as the one argument.
grep -q '^Exec=noteloom %f$' "$desktop" || fail "desktop Exec"
grep -q '^MimeType=application/x-vtmidi;$' "$desktop" || fail "desktop MimeType"
grep -q '<mediatype>application/x-vtmidi</mediatype>' "$metainfo" || fail "metainfo names no type"

# The type of .vtmidi files: by its extension and by the root element.
mime=$stage/usr/share/mime
[ -f "$mime/packages/org.noteloom.Noteloom.xml" ] || fail "shared-mime-info file missing"
mime_log=$(update-mime-database -V "$mime" 2>&1) || fail "update-mime-database: $mime_log"
if grep -iE 'warning|error|unknown|invalid' <<<"$mime_log"; then
  fail "update-mime-database complains about the type"
fi
grep -qx '50:application/x-vtmidi:\*\.vtmidi' "$mime/globs2" || fail "no glob for *.vtmidi"
grep -qx ' MIDIMAP application/x-vtmidi' "$mime/XMLnamespaces" || fail "no root element MIDIMAP"
cp "$source_dir/tests/file/fixtures/example.vtmidi" "$lookup/show.vtmidi"
mkdir "$lookup/home"
type=$(XDG_DATA_DIRS="$stage/usr/share:/usr/share" XDG_DATA_HOME="$lookup/home" \
  gio info -a standard::content-type "$lookup/show.vtmidi" | sed -n 's/^ *standard::content-type: //p')
[ "$type" = application/x-vtmidi ] || fail "a .vtmidi file looked up is of type '$type'"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "metainfo licence"

version=$("$cli" --version | sed -n 's/^noteloom-cli //p')
[ "$version" = 2.0.1 ] || fail "installed noteloom-cli --version: $version"

# The changelog is the one source of the releases: the same versions, newest
# first, in changelog.gz and in the AppStream metadata, and the newest is the
# program's version.
[ -f "$doc/changelog.gz" ] || fail "changelog.gz missing"
changelog_versions=$(zcat "$doc/changelog.gz" | sed -n 's/^noteloom (\([^)]*\)).*/\1/p')
release_versions=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo")
[ -n "$release_versions" ] || fail "metainfo has no releases"
[ "$changelog_versions" = "$release_versions" ] \
  || fail "metainfo releases ($release_versions) differ from the changelog ($changelog_versions)"
[ "$(echo "$changelog_versions" | head -n1)" = "$version" ] \
  || fail "the newest changelog entry is not version $version"

# A machine-readable copyright file naming the licence.
copyright=$doc/copyright
[ -f "$copyright" ] || fail "copyright file missing"
head -n1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  || fail "copyright file is not machine-readable"
grep -q '^License: GPL-3.0-or-later$' "$copyright" || fail "copyright licence"
cmp -s "$source_dir/LICENSE" /usr/share/common-licenses/GPL-3 || fail "LICENSE is not the GPL-3 text"

# Manual pages: compressed, free of formatter warnings, and the page of
# noteloom-cli carries every usage line of its --help in its synopsis.
for page in noteloom noteloom-cli; do
  [ -f "$man1/$page.1.gz" ] || fail "manual page $page.1.gz missing"
  warnings=$(MANWIDTH=80 man --warnings -l "$man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "manual page $page: $warnings"
done
synopsis=$(MANWIDTH=200 man -l "$man1/noteloom-cli.1.gz" 2>/dev/null \
  | sed -n '/^SYNOPSIS/,/^DESCRIPTION/p' | sed 's/^ *//')
usage_lines=$("$cli" --help | sed -n '1,/^$/p' | sed 's/^Usage://; s/^ *//; /^$/d')
[ -n "$usage_lines" ] || fail "noteloom-cli --help shows no usage"
while read -r usage; do
  grep -qxF "$usage" <<<"$synopsis" || fail "noteloom-cli's manual page lacks the usage line: $usage"
done <<<"$usage_lines"
cli_page=$(MANWIDTH=200 man -l "$man1/noteloom-cli.1.gz" 2>/dev/null)
grep -qF "noteloom-cli $version" <<<"$cli_page" \
  || fail "noteloom-cli's manual page does not name version $version"
editor_page=$(MANWIDTH=200 man -l "$man1/noteloom.1.gz" 2>/dev/null)
for text in /tmp/midi_editor.log .vtmidi ALSA JACK "Noteloom $version"; do
  grep -qF "$text" <<<"$editor_page" || fail "noteloom's manual page does not mention $text"
done

# Icons: every theme size, the window icon at 64 x 64, and an SVG that shows
# the same picture.
python3 "$source_dir/tests/install/icon_check.py" "$stage/usr/share/icons/hicolor" \
  "$source_dir/resources/noteloom_icon.png" || fail "icons"
echo "install layout: ok"
