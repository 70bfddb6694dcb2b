#!/usr/bin/env bash
# Runs a command on a virtual X server of its own. Xvfb chooses a free display
# itself and tells it when it is ready (-displayfd), so tests started at the
# same moment never race for a display number. With ZORVANI_TEST_WM set (for
# example "openbox"), that window manager runs too, and the command starts
# once it has taken over the screen.
#   with-xvfb.sh COMMAND [ARGS...]
set -u
limit=120
work=$(mktemp -d)
xvfb="" wm=""
stop() {
    [[ -n "$wm" ]] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
    [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap stop EXIT

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
until=$((SECONDS + limit))
# The number is written, with a line end, once the server accepts clients.
until (($(wc -l <"$work/display") > 0)); do
    if ! kill -0 "$xvfb" 2>/dev/null || ((SECONDS >= until)); then
        echo "with-xvfb: the virtual X server did not start" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    fi
    sleep 0.05
done
export DISPLAY=":$(head -n 1 "$work/display")"
# The program remembers folders and its window's place: a test starts from
# nothing remembered and never touches the user's own settings.
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME"

if [[ -n "${ZORVANI_TEST_WM:-}" ]]; then
    "$ZORVANI_TEST_WM" >"$work/wm.log" 2>&1 &
    wm=$!
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        if ! kill -0 "$wm" 2>/dev/null || ((SECONDS >= until)); then
            echo "with-xvfb: the window manager $ZORVANI_TEST_WM did not start" >&2
            cat "$work/wm.log" >&2
            exit 1
        fi
        sleep 0.05
    done
fi

"$@"
