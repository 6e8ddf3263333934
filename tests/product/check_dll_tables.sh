#!/bin/sh
# The DLL names itself "QUL Corvane_B.sem", exports exactly the two entries by
# their plain names, and imports only DLLs that ship with Windows.
set -eu
objdump=$1
dll=$2
dump=$("$objdump" -p "$dll")
fail() { echo "FAIL: $*"; exit 1; }

echo "$dump" | grep -q 'file format pei-i386' || fail "not a PE32 i386 image"
echo "$dump" | grep -q '^Name[[:space:]].*QUL Corvane_B.sem$' || fail "export table name is not QUL Corvane_B.sem"

exports=$(echo "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | grep '\[' | grep -v 'Table' |
  sed 's/.*\] *//' | sort | tr '\n' ' ')
[ "$exports" = "getModuleProperties makeModule " ] || fail "exports are '$exports'"

imports=$(echo "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u | tr '\n' ' ')
for dll_name in $imports; do
  case "$dll_name" in
    kernel32.dll|msvcrt.dll|user32.dll|gdi32.dll|msimg32.dll) ;;
    *) fail "imports $dll_name, which does not ship with Windows" ;;
  esac
done
echo "exports: $exports"
echo "imports: $imports"
