#!/usr/bin/env bash
# Drives the real program as an editor, on the current X display (see
# with-xvfb.sh; run it with a window manager too): starts it with a joiner
# batch whose middle file is bad (the others are added in order, one message
# names the bad one), drags the End handle on the cutter's waveform with the
# mouse (the points follow step by step), resizes the window (the waveform
# takes the room) and clicks and drags the window's background (the window
# moves only while the button is held). Every step waits for what the
# program reports in its event log. Screenshots go to OUTPUT_FOLDER.
#   editor-drive.sh PROGRAM OUTPUT_FOLDER
set -u
program="$1"
outdir="$2"
work="$outdir/editor-drive"
rm -rf "$work"
mkdir -p "$work"
here="$(dirname "$0")"
# shellcheck source=event-log.sh
source "$here/event-log.sh"
# shellcheck source=x11-steps.sh
source "$here/x11-steps.sh"

fail() {
    echo "editor-drive: $*"
    import -window root "$outdir/editor-drive-failure.png" 2>/dev/null
    stop_program
    exit 1
}
shot() { import -window root "$outdir/editor-drive-$1.png" 2>/dev/null; }
tone() { ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "sine=f=$1:d=$2" "${@:4}" "$3"; }

tone 660 3 "$work/first.mp3" -c:a libmp3lame || exit 1
echo "only text, no sound" >"$work/bad.mp3"
tone 880 2 "$work/third.wav" || exit 1
tone 440 20 "$work/song.wav" || exit 1

# The window's top-left corner on the screen.
window_position() {
    xdo getwindowgeometry --shell "$MAIN_WINDOW" | grep -E '^(X|Y)=' | tr '\n' ' '
}
# wait_moved FROM: waits until the window stands elsewhere than FROM.
wait_moved() {
    local until=$((SECONDS + X_LIMIT))
    while [[ "$(window_position)" == "$1" ]]; do
        ((SECONDS < until)) || return 1
        sleep 0.05
    done
}
# show_tab X NAME: clicks the tab at X on the strip and waits until the
# program has shown it: every pointer event before the click has been handled.
show_tab() {
    xdotool mousemove --window "$MAIN_WINDOW" "$1" 12 click 1
    wait_event "^tab-shown tab=$2\$"
}

# --- A batch with a bad file in the middle -------------------------------
use_event_log "$work/events.log"
"$program" --join "$work/first.mp3" "$work/bad.mp3" "$work/third.wav" &
PROGRAM_PID=$!
wait_event '^window-shown$' || fail "the window did not show"
MAIN_WINDOW=$(find_window '^Zorvani$') || fail "no window titled Zorvani"
wait_event '^dialog-opened kind=message .*bad\.mp3 cannot be added' ||
    fail "no message about bad.mp3"
grep -q "cannot be added" <<<"$EVENT_LINE" || fail "unexpected message: $EVENT_LINE"
shot batch-message
# The message comes once every file was tried: both good files are in, in order.
loaded=$(grep -E '^file-loaded tab=joiner' "$EVENT_LOG" | sed 's/.* path=//' | xargs -n1 basename | tr '\n' ' ')
[[ "$loaded" == "first.mp3 third.wav " ]] || fail "joiner rows: $loaded"
grep -q '^load-ended tab=joiner added=2$' "$EVENT_LOG" || fail "the load did not end with 2 files"
box=$(find_window '^Zorvani$') || fail "the message box is gone"
key_into "$box" Return || fail "cannot answer the message"
wait_event '^dialog-closed kind=message ' || fail "the message did not close"
[[ $(grep -c '^dialog-opened kind=message ' "$EVENT_LOG") == 1 ]] || fail "more than one message"
shot joiner

# --- The End handle dragged with the mouse --------------------------------
focus_window "$MAIN_WINDOW" || fail "cannot focus the window"
# Back to the cutter with the tab strip (its first tab), then Add the song.
click_in "$MAIN_WINDOW" 30 12 || fail "cannot click the cutter tab"
wait_event '^tab-shown tab=cutter$' || fail "the cutter tab did not show"
choose_files 560 61 "\"$work/song.wav\"" || fail "the chooser did not take the song"
[[ "$EVENT_LINE" == "load-ended tab=cutter added=1" ]] || fail "unexpected load: $EVENT_LINE"
# The waveform starts at x=12, y=24 and is 520 wide: the End handle of the
# whole 20 s sits on its last column of travel.
end_x=$((12 + 516))
xdotool mousemove --window "$MAIN_WINDOW" "$end_x" 120 mousedown 1 || fail "cannot press the handle"
for x in 500 450 400 350 300 272; do
    xdotool mousemove --window "$MAIN_WINDOW" "$x" 120
    sleep 0.05  # a pointer's pace, not a wait for the program
done
xdotool mouseup 1
wait_event '^points start=00:00:00\.000 end=00:00:(09\.[5-9]|10\.[0-5])[0-9]{2}$' ||
    fail "the End point did not follow the drag to about 10 s"
steps=$(grep -c '^points start=00:00:00\.000 end=' "$EVENT_LOG")
((steps >= 2)) || fail "the points did not follow step by step ($steps reports)"
shot handle-dragged

# --- A larger window gives the waveform the room --------------------------
xdo windowsize "$MAIN_WINDOW" 960 600 >/dev/null || fail "cannot resize the window"
wait_event '^window-resized size=9[0-9][0-9]x[56][0-9][0-9] waveform=' ||
    fail "the window was not resized"
waveform=${EVENT_LINE##*waveform=}
((${waveform%x*} > 700 && ${waveform#*x} > 300)) || fail "the waveform did not grow: $waveform"
shot resized

# --- The background: a click moves nothing, a drag only while held ---------
# A move left waiting after a click would follow the pointer as it goes on to
# the tab strip; once the tab has shown, every pointer event before it has
# been handled.
before=$(window_position)
xdotool mousemove --window "$MAIN_WINDOW" 3 3 click 1 mousemove_relative 150 120
show_tab 130 joiner || fail "the joiner tab did not show"
[[ "$(window_position)" == "$before" ]] || fail "a click moved the window: $before -> $(window_position)"
xdotool mousemove --window "$MAIN_WINDOW" 3 3 mousedown 1 mousemove_relative 40 30 mousemove_relative 20 10
xdotool mouseup 1
wait_moved "$before" || fail "a drag did not move the window"
after_drag=$(window_position)
xdotool mousemove_relative 80 80
show_tab 30 cutter || fail "the cutter tab did not show"
[[ "$(window_position)" == "$after_drag" ]] || fail "the window followed the pointer after the release"
# A click on the waveform while stopped seeks; it never moves the window.
focus_window "$MAIN_WINDOW" || fail "cannot focus the window"
xdotool mousemove --window "$MAIN_WINDOW" 200 120 click 1 mousemove_relative 90 60
show_tab 130 joiner || fail "the joiner tab did not show"
[[ "$(window_position)" == "$after_drag" ]] || fail "a click on the waveform moved the window"
shot background

close_program || fail "the program did not end cleanly"
rm -f "$X_ERRORS"
echo "editor-drive: all steps passed"
