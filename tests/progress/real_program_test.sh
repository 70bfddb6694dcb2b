#!/usr/bin/env bash
# Drives the real program under a virtual X server the way a user would: adds a
# file through the file chooser, types the two points and the output folder,
# converts; then adds two files in the joiner tab and merges them. Checks the
# MP3 files in the output folder and keeps screenshots (one of the progress
# dialog while the join runs) in the artefact folder.
#
# usage: real_program_test.sh ZORVANI_BINARY ARTEFACT_FOLDER   (inside xvfb-run)
set -euo pipefail

PROGRAM="$1"
ARTEFACTS="$2"
mkdir -p "$ARTEFACTS"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"; [[ -n "${PID:-}" ]] && kill "$PID" 2>/dev/null || true' EXIT
mkdir -p "$WORK/src" "$WORK/out"

fail() {
    echo "FAIL: $*" >&2
    import -window root "$ARTEFACTS/failure.png" 2>/dev/null || true
    exit 1
}

tone() {  # tone PATH SECONDS FREQUENCY
    ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi \
        -i "sine=frequency=$3:duration=$2" -ac 2 -c:a libmp3lame -b:a 128k "$1"
}
tone "$WORK/src/song.mp3" 30 440
tone "$WORK/src/first.mp3" 120 440
tone "$WORK/src/second.mp3" 120 880

# Window positions come from the main window's layout in dialog units; one
# unit is 1.75 pixels across and down. Without a window manager the client
# area starts at the window's origin.
px() { echo $(($1 * 7 / 4)); }
ADD_X=$(px $((304 + 63 / 2))) ADD_Y=$(px $((23 + 31 / 2)))
CONVERT_X=$(px $((314 + 53 / 2))) CONVERT_Y=$(px $((161 + 48 / 2)))
MERGE_X=$(px $((313 + 54 / 2))) MERGE_Y=$(px $((160 + 49 / 2)))
START_X=$(px $((49 + 54 / 2))) START_Y=$(px $((121 + 7)))
END_X=$(px $((146 + 54 / 2))) END_Y=$(px $((121 + 7)))
FOLDER_X=$(px $((34 + 165 / 2))) FOLDER_Y=$(px $((190 + 6)))
JOINER_TAB_X=$(px 80) JOINER_TAB_Y=$(px 7)

export SDL_AUDIODRIVER=dummy
"$PROGRAM" >"$ARTEFACTS/program.log" 2>&1 &
PID=$!
MAIN=$(timeout 30 xdotool search --sync --name '^Zorvani$' | head -1) || fail "no main window"
sleep 1

# Visible windows of the program other than the main window.
others() { xdotool search --onlyvisible --class zorvani 2>/dev/null | grep -vx "$MAIN" || true; }
wait_for() {  # wait_for SECONDS COMMAND...
    local until=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < until)) || return 1
        sleep 0.2
    done
}
has_other() { [[ -n "$(others)" ]]; }
no_other() { [[ -z "$(others)" ]]; }
click() { xdotool mousemove --window "$MAIN" "$1" "$2" click 1; sleep 0.3; }
retype() { click "$1" "$2"; xdotool key ctrl+a; xdotool type --delay 10 "$3"; }
decodes() { ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$1" 2>/dev/null; }
# The end message comes after the progress dialog closes. Return does nothing
# in the progress dialog, so pressing it until no other window is left
# dismisses exactly the message box.
dismiss_end_message() {
    local until=$((SECONDS + $1))
    until no_other; do
        ((SECONDS < until)) || return 1
        xdotool key Return
        sleep 0.5
    done
}
choose_files() {  # choose_files FOLDER NAME...
    click "$ADD_X" "$ADD_Y"
    wait_for 15 has_other || fail "the file chooser did not open"
    sleep 0.5
    xdotool type --delay 10 "$1"
    xdotool key Return
    sleep 0.5
    shift
    local names=""
    for name in "$@"; do names+="\"$name\" "; done
    xdotool type --delay 10 "$names"
    xdotool key Return
    wait_for 30 no_other || fail "the file chooser did not close"
}

# Cutter: 00:00:05.000 to 00:00:15.000 of a 30 s file.
choose_files "$WORK/src" song.mp3
retype "$START_X" "$START_Y" "00:00:05.000"
retype "$END_X" "$END_Y" "00:00:15.000"
retype "$FOLDER_X" "$FOLDER_Y" "$WORK/out"
click "$CONVERT_X" "$CONVERT_Y"
wait_for 30 has_other || fail "neither a progress dialog nor a message after Convert"
dismiss_end_message 120 || fail "the cut did not end with a message"
duration=$(decodes "$WORK/out/song.mp3")
awk -v d="$duration" 'BEGIN { exit !(d > 9.8 && d < 10.3) }' ||
    fail "cut output lasts $duration s, expected 10 s"
import -window root "$ARTEFACTS/after_cut.png"

# Joiner: two 2-minute files into one.
click "$JOINER_TAB_X" "$JOINER_TAB_Y"
sleep 0.5
choose_files "$WORK/src" first.mp3 second.mp3
import -window root "$ARTEFACTS/join_ready.png"
click "$MERGE_X" "$MERGE_Y"
wait_for 30 has_other || fail "no progress dialog"
sleep 0.7
import -window root "$ARTEFACTS/progress_dialog.png"
dismiss_end_message 300 || fail "the join did not end with a message"
duration=$(decodes "$WORK/out/first.mp3")
awk -v d="$duration" 'BEGIN { exit !(d > 239.5 && d < 241) }' ||
    fail "joined output lasts $duration s, expected 240 s"
import -window root "$ARTEFACTS/after_join.png"
[[ "$(ls "$WORK/out")" == $'first.mp3\nsong.mp3' ]] || fail "unexpected files: $(ls "$WORK/out")"

# Escape ends the main window; the program exits on its own.
xdotool key Escape
wait_for 15 bash -c "! kill -0 $PID 2>/dev/null" || fail "the program did not exit"
wait "$PID" || fail "the program exited with status $?"
PID=""
echo "cut and join through the real program: OK"
