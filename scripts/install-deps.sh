#!/usr/bin/env bash
# Installs what the build, the tests and the demo need on Debian 12, and nothing that is there
# already. Safe to run again. Mesa's packages are named only when missing, so an existing driver
# stack is never upgraded under a running session.
#   install-deps.sh            the default set
#   install-deps.sh --windows  also Wine and a virtual X display, to run the DLL (about 1.1 GB)
#   install-deps.sh --web      also Emscripten, the GLSL validator, headless Chromium and a
#                              WebSocket client for its DevTools protocol (the web studio)
set -euo pipefail

windows=0
web=0
for arg in "$@"; do
  case "$arg" in
    --windows) windows=1 ;;
    --web) web=1 ;;
    *) echo "usage: install-deps.sh [--windows] [--web]" >&2; exit 2 ;;
  esac
done

need=()
want() {  # want <package>: queue the package when dpkg does not have it installed
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed' || need+=("$1")
}

for pkg in cmake ninja-build g++ clang libclang-rt-14-dev clang-format clang-tidy pkg-config \
  libstb-dev libgtest-dev libgmock-dev libbenchmark-dev \
  libegl-dev libgl-dev libopengl-dev \
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
  ffmpeg; do
  want "$pkg"
done
# The software renderer: named only when missing (see above).
for pkg in libegl-mesa0 libgl1-mesa-dri; do want "$pkg"; done
# Running the DLL: Wine (64-bit) on Xvfb, whose GLX reaches the same software renderer.
if ((windows)); then
  for pkg in wine64 xvfb xauth; do want "$pkg"; done
fi
# The web studio: the effect compiled to WebAssembly, its shaders checked as GLSL ES, and the
# browser the page tests drive (software WebGL2).
if ((web)); then
  for pkg in emscripten glslang-tools chromium python3-websocket; do want "$pkg"; done
fi

if ((${#need[@]} == 0)); then
  exit 0
fi
echo "install-deps: installing ${need[*]}" >&2
sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
$sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${need[@]}" >/dev/null
