#!/usr/bin/env bash
# The real program ends on SIGTERM, SIGINT and SIGHUP as on its close box, on
# the current X display (see with-xvfb.sh):
# - idle, each signal ends it at once with exit status 0 and its settings
#   saved (the window position is in the settings file);
# - with a dialog open, the dialog is closed first;
# - during a cut, SIGTERM stops the cut as Stop does: the event log reports
#   the stopped job and the file kept, which is a finished MP3, then the
#   program ends;
# - the close box ends it too.
# Every step waits for what the program reports in its event log. The bound
# from the signal to the end is 10 s (the program takes well under 2 s; the
# margin is for a loaded machine or a sanitizer build).
#   signals.sh PROGRAM OUTPUT_FOLDER
set -u
program="$1"
outdir="$2"
work="$outdir/signals"
rm -rf "$work"
mkdir -p "$work/out"
here="$(dirname "$0")"
# shellcheck source=event-log.sh
source "$here/event-log.sh"
# shellcheck source=x11-steps.sh
source "$here/x11-steps.sh"

# The settings of these runs only.
export XDG_CONFIG_HOME="$work/config"
BOUND=10
TIMES=""
SENT_NS=0
# send SIGNAL: sends SIGNAL to the program and notes when.
send() {
    SENT_NS=$(date +%s%N)
    kill -s "$1" "$PROGRAM_PID"
}

fail() {
    echo "signals: $*"
    import -window root "$outdir/signals-failure.png" 2>/dev/null
    stop_program
    exit 1
}

# start_with LOG [FILE...]: starts the program with FILE... and the event log
# LOG, and waits for its main window.
start_with() {
    use_event_log "$1"
    shift
    "$program" "$@" &
    PROGRAM_PID=$!
    wait_event '^window-shown$' || return 1
    # The last run's window id may come again.
    MAIN_WINDOW=""
    MAIN_WINDOW=$(find_window '^Zorvani$')
}

# ends_within SECONDS: waits for the program's last event and its exit; fails
# unless both come within SECONDS of the call and the exit status is 0.
ends_within() {
    local began=$SECONDS status=0
    wait_event '^program-ending$' "$1" || return 1
    wait "$PROGRAM_PID" || status=$?
    PROGRAM_PID=""
    # For the record: milliseconds from the signal (or close box) to the exit.
    TIMES+=" $((($(date +%s%N) - SENT_NS) / 1000000))ms"
    ((status == 0)) || { echo "exit status $status"; return 1; }
    ((SECONDS - began <= $1)) || { echo "took $((SECONDS - began)) s"; return 1; }
}

settings_file() {
    find "$XDG_CONFIG_HOME" -type f -name 'Zorvani.*' | head -n 1
}

# Idle: each signal ends the program, which saves its settings first.
for signal in TERM INT HUP; do
    rm -rf "$XDG_CONFIG_HOME"
    start_with "$outdir/signals-idle-$signal.log" || fail "no window for SIG$signal"
    send "$signal"
    wait_event "^quit-signal signal=$(kill -l "$signal")\$" "$BOUND" ||
        fail "the program did not report SIG$signal"
    ends_within "$BOUND" || fail "SIG$signal did not end the idle program"
    grep -q '^position=' "$(settings_file)" 2>/dev/null ||
        fail "SIG$signal: the window position was not saved"
done

# With a dialog open (the Add chooser): the dialog is closed, then the window.
start_with "$outdir/signals-chooser.log" || fail "no window for the chooser"
# Add: 320, 35 dialog units.
click_in "$MAIN_WINDOW" 560 61 || fail "cannot click Add"
wait_event '^dialog-opened kind=chooser ' || fail "the chooser did not open"
send TERM
wait_event '^dialog-closed kind=chooser ' "$BOUND" || fail "SIGTERM left the chooser open"
ends_within "$BOUND" || fail "SIGTERM did not end the program from the chooser"

# During a cut: the cut stops, the part done is kept and finished.
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "sine=f=330:d=1200" -ac 1 \
    "$work/lecture.flac" || exit 1
start_with "$outdir/signals-cut.log" "$work/lecture.flac" || fail "no window for the cut"
wait_event '^load-ended tab=cutter added=1$' || fail "the file was not loaded"
# The output folder box: 100, 195 dialog units (1.75 px each); Convert: 340, 185.
retype_in "$MAIN_WINDOW" 175 341 "$work/out" || fail "cannot type the output folder"
key_into "$MAIN_WINDOW" Return || fail "cannot commit the output folder"
click_in "$MAIN_WINDOW" 595 323 || fail "cannot click Convert"
wait_event '^job-started kind=cut$' || fail "the cut did not start"
# Some audio is cut before the signal, so that there is a file to keep.
wait_event '^job-progress percent=[1-9][0-9]*$' || fail "the cut made no progress"
send TERM
wait_event '^job-ended ' "$BOUND" || fail "SIGTERM did not end the cut"
[[ "$EVENT_LINE" =~ ^job-ended\ result=stopped\ path=(.+)$ ]] ||
    fail "the cut did not end as stopped: $EVENT_LINE"
kept="${BASH_REMATCH[1]}"
ends_within "$BOUND" || fail "SIGTERM did not end the program after the cut"
[[ "$kept" == "$work/out/lecture.mp3" ]] || fail "kept file $kept, not $work/out/lecture.mp3"
seconds=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$kept") ||
    fail "the kept file does not read: $kept"
ffmpeg -v error -xerror -nostdin -i "$kept" -f null - || fail "the kept file does not decode"
awk -v s="$seconds" 'BEGIN { exit !(s > 0 && s < 1200) }' ||
    fail "the kept file holds $seconds s"
[[ -z "$(find "$work/out" -name '.*')" ]] || fail "a hidden file was left in the output folder"

# The close box.
start_with "$outdir/signals-close.log" || fail "no window for the close box"
SENT_NS=$(date +%s%N)
"${ZORVANI_CLOSE_WINDOW:?names the close-window helper}" "$MAIN_WINDOW" ||
    fail "the close box could not be pressed"
ends_within "$BOUND" || fail "the close box did not end the program"
stop_program
echo "signals: SIGTERM, SIGINT and SIGHUP end the program idle and during a cut; kept $kept ($seconds s)"
echo "signals: to the exit (idle TERM, INT, HUP; chooser; cut; close box):$TIMES"
