# Sourced by the scripts that drive the real program under a virtual X server.

# main_window PID: prints the id of the window titled "Zorvani" once it shows.
# Fails (status 1) when none shows within 20 seconds, or (status 2) when the
# program ends first.
main_window() {
    local pid="$1" window
    for _ in $(seq 1 100); do
        window=$(xdotool search --name '^Zorvani$' 2>/dev/null | head -n 1)
        if [[ -n "$window" ]]; then
            echo "$window"
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || return 2
        sleep 0.2
    done
    return 1
}
