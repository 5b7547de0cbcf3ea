#!/usr/bin/env bash
# Checks the cross-built plug-in DLL: it exports exactly plugMain and SetLogCallback (undecorated)
# and imports nothing but DLLs that every Windows has.
set -euo pipefail
dll=${1:?usage: check-dll.sh Plumora.dll}
dump=$(x86_64-w64-mingw32-objdump -p "$dll")

exports=$(awk '/\[Ordinal\/Name Pointer\] Table/{on=1;next} on&&/^[ \t]*\[/{print $NF;next} on&&NF==0{on=0}' <<<"$dump" | sort)
if [[ "$exports" != $'SetLogCallback\nplugMain' ]]; then
  echo "check-dll: unexpected exports:" >&2; echo "$exports" >&2; exit 1
fi

allowed='^(KERNEL32|USER32|GDI32|OPENGL32|ADVAPI32|msvcrt|ucrtbase|api-ms-win-crt-[a-z0-9-]+)\.dll$'
imports=$(awk '/DLL Name:/{print $3}' <<<"$dump")
bad=$(grep -Eiv "$allowed" <<<"$imports" || true)
if [[ -n "$bad" ]]; then
  echo "check-dll: non-system imports:" >&2; echo "$bad" >&2; exit 1
fi
echo "check-dll: $dll exports plugMain, SetLogCallback; imports $(tr '\n' ' ' <<<"$imports")"
