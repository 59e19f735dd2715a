#!/usr/bin/env bash
# The programs import no DLL beyond Windows' own: the runtimes and the
# libraries are linked in.
#   dll_test.sh OBJDUMP EXE...
set -uo pipefail
objdump=$1
shift
allowed=" advapi32 comctl32 comdlg32 gdi32 imm32 kernel32 msvcrt ole32 oleacc oleaut32 rpcrt4
          shell32 shlwapi user32 uxtheme version winmm winspool ws2_32 "
status=0
for exe in "$@"; do
  dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: \(.*\)\.[dD][lL][lL]$/\1/p' | tr 'A-Z' 'a-z')
  [ -n "$dlls" ] || { echo "FAIL: $exe: no imports read" >&2; status=1; }
  for dll in $dlls; do
    case "$allowed" in
      *" $dll "*) ;;
      *) echo "FAIL: $(basename "$exe") needs $dll.dll" >&2; status=1 ;;
    esac
  done
done
exit $status
