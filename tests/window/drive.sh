#!/usr/bin/env bash
# Drives the real program as a user would, on the current X display (see
# with-xvfb.sh): adds a file in the cutter, types a reversed range (refused,
# nothing written), types the points with Enter (the program stays open) and
# an output folder, converts; stops a second cut (the message names what was
# kept); then adds two files in the joiner and merges them. Fails unless the
# MP3 files appear with the expected lengths. Every step waits for what the
# program reports in its event log. Screenshots of both tabs, the progress
# dialog and the end messages go to OUTPUT_FOLDER. Last, a cut made after a
# file of other settings was added to the joiner keeps its own source's
# settings (ffprobe says so).
#   drive.sh PROGRAM OUTPUT_FOLDER
set -u
program="$1"
outdir="$2"
work="$outdir/drive"
rm -rf "$work"
mkdir -p "$work/out"
here="$(dirname "$0")"
# shellcheck source=event-log.sh
source "$here/event-log.sh"
# shellcheck source=x11-steps.sh
source "$here/x11-steps.sh"

fail() {
    echo "drive: $*"
    import -window root "$outdir/drive-failure.png" 2>/dev/null
    stop_program
    exit 1
}
shot() { import -window root "$outdir/drive-$1.png" 2>/dev/null; }

ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "sine=f=440:d=240" -ar 44100 \
    "$work/long.wav" || exit 1
# Long enough that Stop comes well before the end of its cut.
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "sine=f=330:d=1200" -ac 1 \
    "$work/lecture.flac" || exit 1
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "sine=f=660:d=3" \
    -c:a libmp3lame "$work/first.mp3" || exit 1
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "sine=f=880:d=2" \
    -c:a libmp3lame "$work/second.mp3" || exit 1
# The cutter's source and a joiner file of quite other settings.
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "sine=f=550:d=4" -ac 2 -ar 44100 \
    -c:a libmp3lame -b:a 192k "$work/source.mp3" || exit 1
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "sine=f=770:d=2" -ac 1 -ar 22050 \
    -c:a libmp3lame -b:a 32k "$work/small.mp3" || exit 1

# Dialog units to pixels inside the window (1.75 px per unit).
px() { echo $(($1 * 7 / 4)); }
click() { click_in "$MAIN_WINDOW" "$(px "$1")" "$(px "$2")"; }
retype() { retype_in "$MAIN_WINDOW" "$(px "$1")" "$(px "$2")" "$3"; }
# A time typed into the box at x y and committed with Enter.
commit_time() { retype "$1" "$2" "$3" && key_into "$MAIN_WINDOW" Return; }

start_program "$program" "$outdir/drive-events.log" || fail "no window titled Zorvani"

# Cutter: one file, points typed, output folder typed, Convert.
choose_files "$(px 320)" "$(px 35)" "\"$work/long.wav\"" || fail "the file chooser did not take the file"
[[ "$EVENT_LINE" == "load-ended tab=cutter added=1" ]] || fail "unexpected load: $EVENT_LINE"
retype 100 195 "$work/out" || fail "cannot type the output folder"
key_into "$MAIN_WINDOW" Return || fail "cannot commit the output folder"
# A reversed range is refused with a message; no job starts.
commit_time 60 112 "00:03:55.000" || fail "cannot type the start point"
commit_time 160 112 "00:00:05.000" || fail "cannot type the end point"
wait_event '^points start=00:03:55\.000 end=00:00:05\.000$' || fail "the points did not take"
skip_events
click 340 185 || fail "cannot click Convert"
answer_message Return || fail "no message for a reversed range"
[[ "$MESSAGE_TEXT" == "The clip is empty: the end point (00:00:05.000) must come after the start point (00:03:55.000)." ]] ||
    fail "unexpected message for a reversed range: $MESSAGE_TEXT"
! grep -q '^job-started' "$EVENT_LOG" || fail "a job started for a reversed range"
# Enter in a time box commits it and leaves the program open.
commit_time 60 112 "0:05" || fail "cannot type the start point"
commit_time 160 112 "3:55" || fail "cannot type the end point"
wait_event '^points start=00:00:05\.000 end=00:03:55\.000$' || fail "the points did not take"
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "Enter in a time box ended the program"
shot cutter
run_job cut "$(px 340)" "$(px 185)" "$outdir/drive-progress-cut.png" \
    "$outdir/drive-message-cut.png" || fail "the cut did not end with a message"
[[ "$JOB_RESULT" == completed ]] || fail "the cut $JOB_RESULT: $MESSAGE_TEXT"
[[ -s "$work/out/long.mp3" ]] || fail "the cut wrote no $work/out/long.mp3"
[[ "$MESSAGE_TEXT" == "Congratulations! The clip has been saved as $work/out/long.mp3" ]] ||
    fail "unexpected success message: $MESSAGE_TEXT"

# A cut stopped early: the message names the file kept and its length.
choose_files "$(px 320)" "$(px 35)" "\"$work/lecture.flac\"" || fail "the file chooser did not take the file"
stop_job cut "$(px 340)" "$(px 185)" || fail "the stopped cut did not end with a message"
[[ "$JOB_RESULT" == stopped ]] || fail "the cut was not stopped but $JOB_RESULT"
shot stopped
# The Stop came once the job reported progress (stop_job), so some audio was
# written and must have been kept, however busy the machine.
[[ "$MESSAGE_TEXT" == "The cut was stopped. Kept: $work/out/lecture.mp3 ("*")" ]] ||
    fail "unexpected stop message: $MESSAGE_TEXT"
kept=$(ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$work/out/lecture.mp3")
echo "stopped cut kept $kept s: $MESSAGE_TEXT"
awk -v k="$kept" 'BEGIN { exit !(k > 0 && k < 1200) }' || fail "the kept file lasts $kept s"

# Joiner: two files, Merge.
click 60 9 || fail "cannot click the joiner tab"
wait_event '^tab-shown tab=joiner$' || fail "the joiner tab did not show"
choose_files "$(px 320)" "$(px 35)" "\"$work/first.mp3\" \"$work/second.mp3\"" ||
    fail "the file chooser did not take the files"
[[ "$EVENT_LINE" == "load-ended tab=joiner added=2" ]] || fail "unexpected load: $EVENT_LINE"
shot joiner
run_job join "$(px 340)" "$(px 184)" "$outdir/drive-progress-join.png" \
    "$outdir/drive-message-join.png" || fail "the join did not end with a message"
[[ "$JOB_RESULT" == completed ]] || fail "the join $JOB_RESULT: $MESSAGE_TEXT"
[[ -s "$work/out/first.mp3" ]] || fail "the join wrote no $work/out/first.mp3"

cut=$(ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$work/out/long.mp3")
joined=$(ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$work/out/first.mp3")
echo "cut: $cut s (expected 230), joined: $joined s (expected 5)"
awk -v c="$cut" -v j="$joined" 'BEGIN { exit !(c > 229 && c < 231 && j > 4.8 && j < 5.3) }' ||
    fail "unexpected durations"

# A joiner add does not change the next cut: it keeps the cutter's source's
# bit rate, rate and channels ("Same as source", its frames copied).
click 25 9 || fail "cannot click the cutter tab"
wait_event '^tab-shown tab=cutter$' || fail "the cutter tab did not show"
choose_files "$(px 320)" "$(px 35)" "\"$work/source.mp3\"" || fail "the file chooser did not take the file"
[[ "$EVENT_LINE" == "load-ended tab=cutter added=1" ]] || fail "unexpected load: $EVENT_LINE"
click 60 9 || fail "cannot click the joiner tab"
wait_event '^tab-shown tab=joiner$' || fail "the joiner tab did not show"
choose_files "$(px 320)" "$(px 35)" "\"$work/small.mp3\"" || fail "the file chooser did not take the file"
[[ "$EVENT_LINE" == "load-ended tab=joiner added=1" ]] || fail "unexpected load: $EVENT_LINE"
click 25 9 || fail "cannot click the cutter tab"
wait_event '^tab-shown tab=cutter$' || fail "the cutter tab did not show"
shot cutter-mp3
run_job cut "$(px 340)" "$(px 185)" || fail "the cut after a joiner add did not end with a message"
[[ "$JOB_RESULT" == completed ]] || fail "the cut $JOB_RESULT: $MESSAGE_TEXT"
[[ "$MESSAGE_TEXT" == *"Lossless: the source's frames were copied"* ]] ||
    fail "the cut after a joiner add was not lossless: $MESSAGE_TEXT"
settings=$(ffprobe -v error -select_streams a:0 -show_entries stream=bit_rate,sample_rate,channels \
    -of default=nw=1 "$work/out/source.mp3" | sort | tr '\n' ' ')
echo "cut after a joiner add: $settings"
[[ "$settings" == "bit_rate=192000 channels=2 sample_rate=44100 " ]] ||
    fail "the cut after a joiner add has $settings, not its source's settings"

close_program || fail "the program did not close cleanly"
stop_program
echo "drive: both files written; screenshots in $outdir"
