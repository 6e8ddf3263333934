# Sourced by the scripts that run corvane-host live: a virtual display and a
# JACK dummy server of the script's own, each stopped by its process id when
# the script ends. Logs go to $live_dir, which the script removes at the end.

live_dir="$(mktemp -d)"
live_pids=""

live_stop() {
    for pid in $live_pids; do
        kill "$pid" 2>"$live_dir/kill.log" || true
        wait "$pid" 2>"$live_dir/kill.log" || true
    done
    live_pids=""
    rm -rf "$live_dir"
}
trap live_stop EXIT

# live_display: starts Xvfb on a free display and exports DISPLAY.
live_display() {
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$live_dir/display" \
        >"$live_dir/xvfb.log" 2>&1 &
    live_pids="$! $live_pids"
    for _ in $(seq 100); do
        [ -s "$live_dir/display" ] && break
        sleep 0.05
    done
    [ -s "$live_dir/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$(head -n1 "$live_dir/display")"
    export XDG_RUNTIME_DIR="$live_dir"
}

# live_jack FRAMES: starts a JACK dummy server at 48000 Hz under a name of
# its own and exports JACK_DEFAULT_SERVER.
live_jack() {
    export JACK_DEFAULT_SERVER="corvane-script-$$"
    JACK_NO_AUDIO_RESERVATION=1 jackd --no-realtime -n "$JACK_DEFAULT_SERVER" \
        -d dummy -r 48000 -p "$1" >"$live_dir/jackd.log" 2>&1 &
    live_pids="$! $live_pids"
    for _ in $(seq 100); do
        jack_lsp >"$live_dir/jack_lsp.log" 2>&1 && return 0
        sleep 0.05
    done
    echo "jackd did not start (see $live_dir/jackd.log)" >&2
    exit 1
}

# live_host ARGUMENTS...: starts corvane-host live with its test reports on
# $live_dir/host.out and waits for its window.
live_host() {
    CORVANE_LIVE_REPORT=1 "$host" live "$@" >"$live_dir/host.out" 2>"$live_dir/host.err" &
    live_host_pid=$!
    live_pids="$live_host_pid $live_pids"
    for _ in $(seq 200); do
        grep -q '^window ' "$live_dir/host.out" && return 0
        sleep 0.05
    done
    echo "corvane-host live showed no window:" >&2
    cat "$live_dir/host.err" >&2
    exit 1
}

# live_area NAME: "X Y W H" of what the host reported under that name.
live_area() {
    grep "^$1 " "$live_dir/host.out" | tail -n1 | awk '{print $(NF-3), $(NF-2), $(NF-1), $NF}'
}

# live_host_stop: closes the window as SIGTERM does; waits for the exit.
live_host_stop() {
    kill -TERM "$live_host_pid"
    wait "$live_host_pid" || true
    live_pids="${live_pids/$live_host_pid /}"
}
