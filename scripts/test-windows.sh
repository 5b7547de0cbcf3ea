#!/usr/bin/env bash
# Runs the Windows DLL for real: installs the cross compiler, Wine and a virtual X display when
# missing, cross-builds Plumora.dll with the Windows host test program (preset windows-host), and
# runs the program under Wine on Mesa's software rasteriser through WGL. The program compares its
# deterministic pictures with the Linux renders of the same settings (tests/golden/images).
#   scripts/test-windows.sh [--no-install] [gtest arguments...]
# The Windows pictures are left in out/windows/ for a person to look at.
set -euo pipefail
cd "$(dirname "$0")/.."

install=1
if [[ ${1:-} == --no-install ]]; then
  install=0
  shift
fi

if ((install)); then
  bash scripts/install-deps.sh --windows
fi

cmake --preset windows-host >/dev/null
cmake --build --preset windows-host -j "${JOBS:-$(nproc)}"
bash scripts/check-dll.sh build-win-host/Plumora.dll

exe=$PWD/build-win-host/plumora_windows_tests.exe
out=$PWD/out/windows
mkdir -p "$out"
rm -f "$out"/windows_*.png

# Debian installs Wine's 64-bit loader outside PATH.
wine=$(command -v wine64 || true)
[[ -n $wine ]] || wine=/usr/lib/wine/wine64
wineserver=$(command -v wineserver || true)
[[ -n $wineserver ]] || wineserver=/usr/lib/wine/wineserver

# Everything inside one virtual display: a fresh Wine prefix, the program, then waiting for
# wineserver so no Wine process outlives the display. The program's exit code is the script's.
xvfb-run -a -s "-screen 0 640x480x24" bash -c '
  set -u
  prefix=$(mktemp -d /tmp/plumora-wine.XXXXXX)
  trap "rm -rf \"$prefix\"" EXIT
  export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  export PLUMORA_WINDOWS_OUT_DIR="$4"
  "$1" "$3" "${@:5}"
  status=$?
  "$2" -w
  exit $status
' run "$wine" "$wineserver" "$exe" "$out" "$@"
