#!/usr/bin/env bash
# Renders the README's pictures of the game into docs/ from the input scripts beside this
# file: each is a headless replay, pictured at its last frame. The e2e tests check that each
# script still reaches the moment its picture is meant to show.
#   tests/e2e/screenshots/make-screenshots.sh [path/to/vantoola]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
game="${1:-$root/build/vantoola}"
for name in main-menu-shop slow-motion retry run pause-menu settings landscape; do
  data="$(mktemp -d)"
  "$game" --headless --input "$here/$name.json" --data-dir "$data" --screenshot "$root/docs/$name.png"
  rm -rf "$data"
  echo "docs/$name.png"
done
