# Sourced: start_own_display WxH starts an Xvfb of our own, sets DISPLAY and adds its pid to
# the caller's `pids`. Display numbers are shared by every X server on the machine, and a
# display's abstract socket by every network namespace, with no lock file guarding it: a
# server another job is just tearing down can answer on a number Xvfb -displayfd thinks free.
# So the number is picked at random far from the usual ones, left alone while anything
# listens on it, and the server that answers must have our screen size.
start_own_display() {
    local size=$1 n server info
    for _ in $(seq 20); do
        n=$((200 + RANDOM % 800))
        [[ -e /tmp/.X$n-lock ]] && continue
        grep -q "/tmp/.X11-unix/X$n\$" /proc/net/unix && continue
        Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp 2>/dev/null &
        server=$!
        for _ in $(seq 100); do
            xdpyinfo -display ":$n" >/dev/null 2>&1 && break
            kill -0 "$server" 2>/dev/null || break
            sleep 0.1
        done
        info=$(xdpyinfo -display ":$n" 2>/dev/null || true)
        if kill -0 "$server" 2>/dev/null && grep -q "dimensions: *$size pixels" <<<"$info"; then
            pids+=("$server")
            export DISPLAY=":$n"
            return 0
        fi
        kill "$server" 2>/dev/null || true
    done
    return 1
}
