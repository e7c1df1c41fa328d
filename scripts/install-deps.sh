#!/usr/bin/env bash
# Installs every Debian package Vantoola needs to build, run and test.
# The only place that lists them. Safe to run again. (mesa-utils: glxgears, the drawing
# reference of scripts/perf.)
set -euo pipefail
packages=(
  g++ cmake make pkg-config
  libsdl2-dev libsdl2-ttf-dev libgles-dev libgl-dev libegl-dev libgl1-mesa-dri
  libstb-dev libglm-dev nlohmann-json3-dev
  libbullet-dev librecast-dev
  libopenal-dev libgmp-dev libsqlite3-dev libnotify-dev zlib1g-dev
  fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  mesa-utils
  clang libclang-rt-14-dev
)
# The web build and its browser tests (scripts/web, scripts/test-web).
if [ "${1:-}" = "--web" ]; then
  packages+=(emscripten chromium python3-websocket fonttools dpkg-dev gzip)
fi
sudo=""
if [ "$(id -u)" != 0 ]; then sudo="sudo"; fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
