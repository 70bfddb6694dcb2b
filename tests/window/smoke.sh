#!/usr/bin/env bash
# Starts the real program on the current X display (see with-xvfb.sh), waits
# for its window, takes a screenshot and closes the program.
#   smoke.sh PROGRAM OUTPUT_FOLDER
set -u
program="$1"
outdir="$2"
mkdir -p "$outdir"
here="$(dirname "$0")"
# shellcheck source=event-log.sh
source "$here/event-log.sh"
# shellcheck source=x11-steps.sh
source "$here/x11-steps.sh"

fail() {
    echo "smoke: $*"
    stop_program
    exit 1
}

start_program "$program" "$outdir/smoke-events.log" || fail "no window titled Zorvani appeared"
import -window root "$outdir/zorvani-smoke.png" || fail "screenshot failed"
close_program
status=$?
((status == 0)) || fail "zorvani did not close cleanly (status $status)"
stop_program
echo "zorvani closed; screenshot $outdir/zorvani-smoke.png"
