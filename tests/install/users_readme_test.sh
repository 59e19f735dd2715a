#!/usr/bin/env bash
# The Windows users' README.txt, made from README.md as the Windows build
# makes it: the sections a user needs, nothing of building or testing and
# none of the passages marked for Linux alone, in lines that Notepad shows
# whole (at most 76 columns, Windows line ends).
#   users_readme_test.sh SOURCE_DIR VERSION
set -uo pipefail
src=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

python3 "$src/packaging/windows/users_readme.py" "$src/README.md" \
  "$src/packaging/windows/README.txt.in" "$version" "$work/README.txt" || fail "README.txt was not made"
text=$work/README.txt
[ "$(head -n1 "$text")" = "Noteloom $version"$'\r' ] || fail "the first line is not \"Noteloom $version\""
[ "$(grep -c $'\r$' "$text")" -eq "$(wc -l <"$text")" ] || fail "not every line ends with CR LF"
for heading in "Learning a controller" "Keys" "Undo and Redo" "Opening files, recent files and settings" \
               "Banks, series, copy and paste" "Importing a controller profile" "Command-line companion" \
               "Where the files go" "Licence"; do
  grep -qx "$heading"$'\r' "$text" || fail "no section \"$heading\""
done
for words in "Learn in Series" "Import Profile…" 'C:\QLC+\InputProfiles' '%USERPROFILE%\QLC+\InputProfiles' \
             "Ctrl+Z" "Ctrl+C" "Alt+M" "Select Unbound Rows" '"C:\Program Files\Noteloom\noteloom-cli.exe" check'; do
  grep -qF -- "$words" "$text" || fail "README.txt does not say \"$words\""
done
for words in ALSA JACK /usr/share Debian apt-get cmake ctest scripts/ xvfb '<!--' '```' '**' '`'; do
  grep -qiF -- "$words" "$text" && fail "README.txt says \"$words\": $(grep -iF -- "$words" "$text" | head -n1)"
done
# Columns, not bytes; commands are kept whole however long.
python3 - "$text" <<'EOF' || exit 1
import sys
for n, line in enumerate(open(sys.argv[1], encoding="utf-8", newline="\r\n"), 1):
    line = line.rstrip("\r\n")
    if len(line) > 76 and not line.startswith("  \"C:\\") and not line.startswith("  bcr.vtmidi"):
        sys.exit("FAIL: line %d has %d columns: %s" % (n, len(line), line))
EOF
# A passage marked for Linux that is not closed stops the build.
sed 's|<!-- /linux -->||' "$src/README.md" >"$work/broken.md"
python3 "$src/packaging/windows/users_readme.py" "$work/broken.md" "$src/packaging/windows/README.txt.in" \
  "$version" "$work/broken.txt" 2>/dev/null && fail "an unclosed Linux passage was accepted"
echo "users' README.txt: $(wc -l <"$text") lines"
