#!/usr/bin/env bash
# Installs the Debian packages Vantoola needs. The only place that lists them. Safe to run again.
#   scripts/install-deps.sh           what building and running the game needs
#   scripts/install-deps.sh --package and what building and checking a Debian package needs
#   scripts/install-deps.sh --test    and what the tests, benchmarks, fuzzers and package checks need
#   scripts/install-deps.sh --web     and what the web build and its browser tests need
# The options combine.
set -euo pipefail
# Building and running the game.
packages=(
  g++ cmake make pkg-config
  libsdl2-dev libsdl2-ttf-dev libgles-dev libgl-dev libegl-dev libgl1-mesa-dri
  libstb-dev libglm-dev nlohmann-json3-dev
  libbullet-dev librecast-dev
  libopenal-dev libgmp-dev libsqlite3-dev libnotify-dev zlib1g-dev
  libfontconfig-dev fonts-dejavu-core
)
# Building and checking a Debian package.
package_tools=(dpkg-dev file desktop-file-utils appstream lintian)
for option in "$@"; do
  case "$option" in
    --package)
      packages+=("${package_tools[@]}") ;;
    --test)
      # Tests, benchmarks, window tests under Xvfb, the fuzzers (clang), the format check,
      # glxgears (the drawing reference of scripts/perf), the package checks.
      packages+=(
        libgtest-dev libgmock-dev libbenchmark-dev
        xvfb xauth openbox x11-utils xdotool
        clang libclang-rt-14-dev clang-format
        mesa-utils
        "${package_tools[@]}"
      ) ;;
    --web)
      packages+=(emscripten chromium python3-websocket fonttools dpkg-dev gzip brotli
                firefox-esr webkit2gtk-driver xvfb xauth) ;;
    *)
      echo "install-deps.sh: unknown option $option (--package, --test, --web)" >&2
      exit 2 ;;
  esac
done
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
