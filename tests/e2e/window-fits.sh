#!/usr/bin/env bash
# The first window on a 1366 x 768 screen under a window manager: it fits, title bar and all,
# carries its icon, and the place it was left in is kept for the next launch: the same place
# launch after launch, moved onto the screen when the screen no longer has it, fullscreen
# when left fullscreen. Then keys typed into a recorded window: the recording holds them and
# replays headless to the same panels.
#   window-fits.sh VANTOOLA
set -eu
game=$1
work=$(mktemp -d)
pids=()
game_pid=""
cleanup() {
    [[ -z $game_pid ]] || kill "$game_pid" 2>/dev/null || true
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "window-fits: $*" >&2; exit 1; }
# The game's window once the window manager has framed it (empty when none came). The waits
# are long: on two busy cores a start can take many seconds.
framed_window() {
    for _ in $(seq 600); do
        local id
        id=$(xwininfo -root -tree 2>/dev/null | awk '/"Vantoola"/ {print $1}' | head -1 || true)
        [[ -n $id ]] && xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | grep -q = &&
            echo "$id" && return
        sleep 0.1
    done
}

source "$(dirname "$0")/own-display.sh"
start_own_display 1366x768 || fail "no Xvfb of our own"
# Up once it has said so a few times in a row: starting, it sets its mark more than once. An
# openbox that could not reach the display (it happens on a loaded machine) is started again.
up=0
wm=""
for _ in $(seq 600); do
    if [[ -z $wm ]] || ! kill -0 "$wm" 2>/dev/null; then
        openbox --sm-disable >>"$work/openbox" 2>&1 &
        wm=$!
        pids+=("$wm")
        up=0
    fi
    # "no such atom on any window" when nobody has set it.
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id #'; then
        up=$((up + 1))
        ((up < 3)) || break
    else
        up=0
    fi
    sleep 0.1
done
((up == 3)) || fail "no window manager came up: $(cat "$work/openbox")"

# The game runs until the test has looked at its window and ends it with SIGTERM, a quit as
# closing the window is.
launch() {
    ALSOFT_DRIVERS=null "$game" --data-dir "$work/data" >"$work/out" 2>&1 &
    game_pid=$!
    id=$(framed_window)
    [[ -n $id ]] || fail "no framed window appeared ($1): $(cat "$work/out")
$(ps -o pid,stat,etime,wchan:20,cmd -p "$game_pid" 2>&1)
$(xwininfo -root -tree 2>&1 | head -20)
openbox: $(cat "$work/openbox")"
    sleep 0.5  # let the window manager finish placing it
    info=$(xwininfo -id "$id")
    x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
    w=$(awk '/Width:/ {print $2}' <<<"$info")
    h=$(awk '/Height:/ {print $2}' <<<"$info")
    # left, right, top, bottom
    read -r fl fr ft fb < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    echo "$1: window ${w}x${h} at $x,$y; frame $fl $fr $ft $fb"
}
quit() {
    kill -TERM "$game_pid"
    wait "$game_pid" || fail "the game failed: $(cat "$work/out")"
    game_pid=""
}
kept() {
    python3 -c 'import json, sys; p = json.load(open(sys.argv[1])); print(p[sys.argv[2]])' \
        "$work/data/window.json" "$1"
}

launch "first launch"
(( x - fl >= 0 && y - ft >= 0 && x + w + fr <= 1366 && y + h + fb <= 768 )) ||
    fail "the window and its frame do not fit 1366x768"
(( h > w )) || fail "not portrait"
(( h >= 768 * 7 / 10 )) || fail "only ${h} px tall on a 768 px screen"
xprop -id "$id" _NET_WM_ICON | grep -q "Icon (64 x 64)" || fail "no 64 x 64 icon"
quit
[[ -f $work/data/window.json ]] || fail "no window.json"
[[ $(stat -c %a "$work/data/window.json") == 600 ]] || fail "window.json is not the player's alone"
[[ $(kept width)x$(kept height) == ${w}x${h} && $(kept fullscreen) == False ]] ||
    fail "window.json does not hold the window: $(cat "$work/data/window.json")"

# Launch after launch it opens where it was left, not a title bar lower each time.
first="$x,$y ${w}x${h}"
for n in 2 3; do
    launch "launch $n"
    quit
    [[ "$x,$y ${w}x${h}" == "$first" ]] || fail "launch $n put it at $x,$y ${w}x${h}, not $first"
done

# Left smaller, elsewhere: the next launch opens it there.
echo '{"x": 100, "y": 80, "width": 300, "height": 534, "fullscreen": false}' >"$work/data/window.json"
launch "kept smaller"
quit
(( w == 300 && h == 534 )) || fail "the kept size was not restored"
(( x >= 95 && x <= 105 )) || fail "the kept place was not restored"

# A place the screen no longer has: moved onto it, the size kept.
echo '{"x": 1250, "y": 500, "width": 300, "height": 534, "fullscreen": false}' >"$work/data/window.json"
launch "kept off the screen"
quit
(( w == 300 && h == 534 )) || fail "the kept size was dropped with the place"
(( x - fl >= 0 && y - ft >= 0 && x + w + fr <= 1366 && y + h + fb <= 768 )) ||
    fail "the window was not moved onto the screen"

# Left fullscreen, it comes back fullscreen, wherever its place went.
echo '{"x": 1250, "y": 500, "width": 300, "height": 534, "fullscreen": true}' >"$work/data/window.json"
launch "kept fullscreen"
for _ in $(seq 50); do
    xprop -id "$id" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN && break
    sleep 0.1
done
xprop -id "$id" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN || fail "not fullscreen"
info=$(xwininfo -id "$id")
w=$(awk '/Width:/ {print $2}' <<<"$info")
h=$(awk '/Height:/ {print $2}' <<<"$info")
quit
(( w == 1366 && h == 768 )) || fail "fullscreen is ${w}x${h}"
[[ $(kept fullscreen) == True ]] || fail "fullscreen was not kept: $(cat "$work/data/window.json")"

# Enter starts, Space rides and jumps, Escape (on whatever panel is up) too; --record writes the keys down, and the
# recording replays headless to the window run's own end.
ALSOFT_DRIVERS=null "$game" --data-dir "$work/played" --seed 7 --record "$work/keys.json" \
    --dump-state "$work/played.json" >"$work/out" 2>&1 &
game_pid=$!
id=$(framed_window)
[[ -n $id ]] || fail "no window appeared the third time"
xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
sleep 1
xdotool key --window "$id" Return
sleep 1
xdotool keydown --window "$id" space
sleep 0.3
xdotool keyup --window "$id" space
sleep 0.5
xdotool key --window "$id" Escape
sleep 0.5
kill -TERM "$game_pid"
wait "$game_pid" || fail "the recorded game failed: $(cat "$work/out")"
python3 - "$work/keys.json" <<'PY'
import json, sys
events = [(e["type"], e.get("key")) for e in json.load(open(sys.argv[1]))["events"]]
for want in [("keydown", "return"), ("keydown", "space"), ("keyup", "space"), ("keydown", "escape")]:
    assert want in events, (want, events)
PY
"$game" --headless --data-dir "$work/replay" --input "$work/keys.json" --dump-state "$work/dump.json" \
    >"$work/out" 2>&1 || fail "the replay failed: $(cat "$work/out")"
python3 - "$work/played.json" "$work/dump.json" <<'PY'
import json, sys
played, replayed = (json.load(open(p)) for p in sys.argv[1:])
game = played["statics"]["GameManager"]
# Enter started the run and the release of Space jumped off the first buffalo (it pays 1).
assert game["Coin"] == "1", ("Enter and Space did not start a run and jump", game)
for key in ["frame", "statics", "rider", "ridden"]:
    assert played[key] == replayed[key], (key, played[key], replayed[key])
PY
echo "window-fits: ok"
