#!/usr/bin/env bash
# Starts the real program on the current X display (run under xvfb-run), finds
# its window by title, takes a screenshot and closes it with Escape.
#   smoke.sh PROGRAM OUTPUT_FOLDER
set -u
program="$1"
outdir="$2"
mkdir -p "$outdir"
# shellcheck source=main-window.sh
source "$(dirname "$0")/main-window.sh"

"$program" &
pid=$!

window=$(main_window "$pid")
case $? in
    0) ;;
    2)
        echo "zorvani ended before it showed its window"
        exit 1
        ;;
    *)
        echo "no window titled Zorvani appeared"
        kill "$pid"
        exit 1
        ;;
esac

sleep 1
if ! import -window root "$outdir/zorvani-smoke.png"; then
    echo "screenshot failed"
    kill "$pid"
    exit 1
fi

xdotool windowfocus --sync "$window" key Escape
for _ in $(seq 1 50); do
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        status=$?
        echo "zorvani closed with status $status; screenshot $outdir/zorvani-smoke.png"
        exit "$status"
    fi
    sleep 0.2
done
echo "zorvani did not close on Escape"
kill "$pid"
exit 1
