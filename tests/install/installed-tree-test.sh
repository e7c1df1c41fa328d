#!/usr/bin/env bash
# The installed tree in a DESTDIR: every file a desktop and a packager expect, and a game that
# reads its level from there (not from the build or source tree it was built in).
#   installed-tree-test.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/vantoola-install-XXXXXX")"
trap 'rm -rf "$work"' EXIT
DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null
root="$work/root/usr"
fail=0
for f in bin/vantoola share/vantoola/level.json share/applications/org.vantoola.vantoola.desktop \
  share/metainfo/org.vantoola.vantoola.metainfo.xml share/man/man6/vantoola.6.gz \
  share/doc/vantoola/copyright share/doc/vantoola/changelog.gz \
  share/doc/vantoola/screenshots/run.png; do
  [ -s "$root/$f" ] || { echo "missing: /usr/$f"; fail=1; }
done
for size in 16 22 24 32 48 64 128 256 512; do
  png="$root/share/icons/hicolor/${size}x${size}/apps/org.vantoola.vantoola.png"
  if ! file "$png" | grep -q "PNG image data, $size x $size"; then
    echo "icon $size: $(file -b "$png" 2>&1)"; fail=1
  fi
done
[ "$fail" = 0 ] || exit 1

# Runs the installed binary away from the trees it came from; prints the level lines it logged.
level_lines() {
  (cd "$work" && env -u VANTOOLA_ASSETS ALSOFT_DRIVERS=null "$root/bin/vantoola" --headless --frames 5 \
    --data-dir "$work/data" --dump-state "$work/dump.json" 2>/dev/null)
  python3 -c 'import json,sys; [print(e["text"]) for e in json.load(open(sys.argv[1]))["log"] if "level" in e["text"]]' \
    "$work/dump.json"
}
lines="$(level_lines)"
if [ -n "$lines" ]; then echo "installed level not read: $lines"; exit 1; fi
# A damaged installed level is named: it is the file read.
echo '{' >"$root/share/vantoola/level.json"
lines="$(level_lines)"
case "$lines" in
  *"$root/share/vantoola/level.json is damaged"*) ;;
  *) echo "damaged installed level not the one read: $lines"; exit 1 ;;
esac
# Without it there is no other level to fall back on (no build or source path in the binary).
rm "$root/share/vantoola/level.json"
lines="$(level_lines)"
case "$lines" in
  *"not found"*) ;;
  *) echo "a level was found outside the installed tree: $lines"; exit 1 ;;
esac
echo "installed tree: complete; the game reads its level from it"
