#!/usr/bin/env bash
# The programs' resources, read with icoutils as Explorer reads them:
# noteloom.exe's first icon group is Noteloom's icon, in 16, 32, 48 and 256
# pixels, as resources/make_icon.py draws it; both programs carry a version
# resource with the project's version and copyright years.
#   resources_test.sh WRESTOOL ICOTOOL NOTELOOM_ICO VERSION YEARS NOTELOOM_EXE NOTELOOM_CLI_EXE
set -uo pipefail
wrestool=$1 icotool=$2 ico=$3 version=$4 years=$5 gui_exe=$6 cli_exe=$7

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
die() { echo "FAIL: $*" >&2; exit 1; }

# Explorer takes the first icon group in the resource directory's order.
first=$("$wrestool" -l --type=14 "$gui_exe" | head -n1)
case "$first" in
  *"--name='NOTELOOM'"*) ;;
  *) die "the first icon group is not Noteloom's: $first" ;;
esac
"$wrestool" -x --type=14 --name=NOTELOOM -o "$work/first.ico" "$gui_exe" || die "cannot extract the icon"
sizes=$("$icotool" -l "$work/first.ico" | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | tr '\n' ' ')
[ "$sizes" = "16 32 48 256 " ] || die "icon sizes: $sizes"
# The same pictures as the drawing script's, one by one.
mkdir "$work/built" "$work/drawn"
"$icotool" -x -o "$work/built" "$work/first.ico" && "$icotool" -x -o "$work/drawn" "$ico" || die "icotool failed"
for size in 16 32 48 256; do
  cmp -s "$work"/built/*_"${size}x${size}x32.png" "$work"/drawn/*_"${size}x${size}x32.png" ||
    die "the ${size}-pixel icon differs from resources/make_icon.py's"
done

# The version resource: its fixed part and its strings.
for exe in "$gui_exe" "$cli_exe"; do
  name=$(basename "$exe")
  "$wrestool" -x --raw --type=16 "$exe" >"$work/$name.version" 2>/dev/null
  [ -s "$work/$name.version" ] || die "$name carries no version resource"
  python3 - "$work/$name.version" "$version" "$name" "$years" <<'EOF' || die "$name: wrong version resource"
import struct, sys
data = open(sys.argv[1], "rb").read()
version, name, years = sys.argv[2], sys.argv[3], sys.argv[4]

def block(at):
    """One VS_VERSIONINFO node: (key, value bytes, children, end)."""
    length, value_length, kind = struct.unpack_from("<HHH", data, at)
    end = at + length
    key_end = at + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[at + 6:key_end].decode("utf-16-le")
    pos = (key_end + 2 + 3) & ~3
    size = value_length * 2 if kind == 1 else value_length
    value = data[pos:pos + size]
    pos = (pos + size + 3) & ~3
    children = []
    while pos < end:
        child = block(pos)
        children.append(child)
        pos = (child[3] + 3) & ~3
    return key, value, children, end

key, fixed, children, _ = block(0)
assert key == "VS_VERSION_INFO", key
signature, _, ms, ls, pms, pls = struct.unpack_from("<IIIIII", fixed)
assert signature == 0xFEEF04BD
numbers = [int(n) for n in version.split(".")] + [0]
expected = ((numbers[0] << 16) | numbers[1], (numbers[2] << 16) | numbers[3])
assert (ms, ls) == expected and (pms, pls) == expected, "fixed version %x.%x" % (ms, ls)
strings = {}
for child in children:
    if child[0] == "StringFileInfo":
        for table in child[2]:
            for entry in table[2]:
                strings[entry[0]] = entry[1].decode("utf-16-le").rstrip("\0")
want = {"ProductName": "Noteloom", "ProductVersion": version, "FileVersion": version,
        "OriginalFilename": name}
for k, v in want.items():
    assert strings.get(k) == v, "%s is %r" % (k, strings.get(k))
for k in ("FileDescription", "LegalCopyright", "CompanyName"):
    assert strings.get(k), "no " + k
assert years in strings["LegalCopyright"], "LegalCopyright is %r" % strings["LegalCopyright"]
print("%s: %s" % (name, ", ".join("%s=%s" % kv for kv in sorted(strings.items()))))
EOF
done
echo "resources: Noteloom's icon first, version $version and copyright $years on both programs"
