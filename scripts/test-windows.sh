#!/usr/bin/env bash
# Runs the Windows DLL for real: installs the cross compiler, Wine and a virtual X display when
# missing; draws the comparison pictures with the Linux module (plumora_linux_frames, default
# build); cross-builds Plumora.dll with the Windows host test program (preset windows-host) and
# runs the program under Wine on Mesa's software rasteriser through WGL, where it draws the same
# pictures and compares them with the Linux ones.
#   scripts/test-windows.sh [--no-install] [gtest arguments...]
# The pictures of both sides are left in out/windows/ for a person to look at.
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

jobs=${JOBS:-$(nproc)}
out=$PWD/out/windows
rm -rf "$out"
mkdir -p "$out/linux"

# The Linux side: the same cases, drawn by the Linux module on the EGL context.
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs" --target plumora_linux_frames
build/plumora_linux_frames build/Plumora.so "$out/linux"

cmake --preset windows-host >/dev/null
cmake --build --preset windows-host -j "$jobs"
bash scripts/check-dll.sh build-win-host/Plumora.dll

exe=$PWD/build-win-host/plumora_windows_tests.exe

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
  export PLUMORA_WINDOWS_OUT_DIR="$4" PLUMORA_LINUX_FRAMES_DIR="$4/linux"
  "$1" "$3" "${@:5}"
  status=$?
  "$2" -w
  exit $status
' run "$wine" "$wineserver" "$exe" "$out" "$@"
