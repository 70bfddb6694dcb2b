#!/usr/bin/env bash
# Drives the real program on a virtual X server (see with-xvfb.sh) the way a
# user would: adds a file through the file chooser, types the two points and
# the output folder, converts; then adds two files in the joiner tab and
# merges them. Checks the MP3 files in the output folder and keeps screenshots
# (one of the progress dialog while the join runs) in the artefact folder.
# Every step waits for what the program reports in its event log.
#
# usage: real_program_test.sh ZORVANI_BINARY ARTEFACT_FOLDER
set -uo pipefail

PROGRAM="$1"
ARTEFACTS="$2"
mkdir -p "$ARTEFACTS"
WINDOW_TESTS="$(dirname "$0")/../window"
# shellcheck source=../window/event-log.sh
source "$WINDOW_TESTS/event-log.sh"
# shellcheck source=../window/x11-steps.sh
source "$WINDOW_TESTS/x11-steps.sh"
WORK="$(mktemp -d)"
trap 'stop_program; rm -rf "$WORK"' EXIT
mkdir -p "$WORK/src" "$WORK/out"

fail() {
    echo "FAIL: $*" >&2
    import -window root "$ARTEFACTS/failure.png" 2>/dev/null
    exit 1
}
shot() { import -window root "$ARTEFACTS/$1.png" 2>/dev/null; }

tone() {  # tone PATH SECONDS FREQUENCY
    ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi \
        -i "sine=frequency=$3:duration=$2" -ac 2 -c:a libmp3lame -b:a 128k "$1"
}
tone "$WORK/src/song.mp3" 30 440 || exit 1
tone "$WORK/src/first.mp3" 120 440 || exit 1
tone "$WORK/src/second.mp3" 120 880 || exit 1

# Window positions come from the main window's layout in dialog units; one
# unit is 1.75 pixels across and down.
px() { echo $(($1 * 7 / 4)); }
ADD_X=$(px $((304 + 63 / 2))) ADD_Y=$(px $((23 + 31 / 2)))
CONVERT_X=$(px $((314 + 53 / 2))) CONVERT_Y=$(px $((161 + 48 / 2)))
MERGE_X=$(px $((313 + 54 / 2))) MERGE_Y=$(px $((160 + 49 / 2)))
START_X=$(px $((49 + 54 / 2))) START_Y=$(px $((105 + 7)))
END_X=$(px $((146 + 54 / 2))) END_Y=$(px $((105 + 7)))
FOLDER_X=$(px $((34 + 165 / 2))) FOLDER_Y=$(px $((190 + 6)))
JOINER_TAB_X=$(px 80) JOINER_TAB_Y=$(px 7)

decodes() { ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$1" 2>/dev/null; }

export SDL_AUDIODRIVER=dummy
start_program "$PROGRAM" "$ARTEFACTS/events.log" >"$ARTEFACTS/program.log" 2>&1 ||
    fail "no main window"

# Cutter: 00:00:05.000 to 00:00:15.000 of a 30 s file. The points are typed
# once the window has taken the file in.
choose_files "$ADD_X" "$ADD_Y" "\"$WORK/src/song.mp3\"" || fail "the file chooser did not take the file"
[[ "$EVENT_LINE" == "load-ended tab=cutter added=1" ]] || fail "unexpected load: $EVENT_LINE"
# Enter commits each time box.
retype_in "$MAIN_WINDOW" "$START_X" "$START_Y" "00:00:05.000" && key_into "$MAIN_WINDOW" Return ||
    fail "cannot type the start"
retype_in "$MAIN_WINDOW" "$END_X" "$END_Y" "00:00:15.000" && key_into "$MAIN_WINDOW" Return ||
    fail "cannot type the end"
wait_event '^points start=00:00:05\.000 end=00:00:15\.000$' || fail "the points did not take"
retype_in "$MAIN_WINDOW" "$FOLDER_X" "$FOLDER_Y" "$WORK/out" || fail "cannot type the folder"
run_job cut "$CONVERT_X" "$CONVERT_Y" || fail "the cut did not end with a message"
[[ "$JOB_RESULT" == completed ]] || fail "the cut $JOB_RESULT: $MESSAGE_TEXT"
duration=$(decodes "$WORK/out/song.mp3")
awk -v d="$duration" 'BEGIN { exit !(d > 9.8 && d < 10.3) }' ||
    fail "cut output lasts $duration s, expected 10 s"
shot after_cut

# Joiner: two 2-minute files into one.
click_in "$MAIN_WINDOW" "$JOINER_TAB_X" "$JOINER_TAB_Y" || fail "cannot click the joiner tab"
wait_event '^tab-shown tab=joiner$' || fail "the joiner tab did not show"
choose_files "$ADD_X" "$ADD_Y" "\"$WORK/src/first.mp3\" \"$WORK/src/second.mp3\"" ||
    fail "the file chooser did not take the files"
[[ "$EVENT_LINE" == "load-ended tab=joiner added=2" ]] || fail "unexpected load: $EVENT_LINE"
shot join_ready
run_job join "$MERGE_X" "$MERGE_Y" "$ARTEFACTS/progress_dialog.png" ||
    fail "the join did not end with a message"
[[ "$JOB_RESULT" == completed ]] || fail "the join $JOB_RESULT: $MESSAGE_TEXT"
duration=$(decodes "$WORK/out/first.mp3")
awk -v d="$duration" 'BEGIN { exit !(d > 239.5 && d < 241) }' ||
    fail "joined output lasts $duration s, expected 240 s"
shot after_join
[[ "$(ls "$WORK/out")" == $'first.mp3\nsong.mp3' ]] || fail "unexpected files: $(ls "$WORK/out")"

close_program || fail "the program did not exit cleanly"
echo "cut and join through the real program: OK"
