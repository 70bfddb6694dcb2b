#!/usr/bin/env bash
# Drives the real program as a user of the splitter would, on the current X
# display (see with-xvfb.sh): starts it with a cue sheet, which opens the
# splitter on the recording the cue names with its three tracks, types an
# output folder, drags the second track's point with the mouse and splits
# with Ctrl+Enter. Fails unless the three pieces appear under the cue's
# titles, each exactly its range as dragged. Every step waits for
# what the program reports in its event log.
#   split-drive.sh PROGRAM OUTPUT_FOLDER
set -u
program="$1"
outdir="$2"
work="$outdir/split-drive"
rm -rf "$work"
mkdir -p "$work/out"
here="$(dirname "$0")"
# shellcheck source=event-log.sh
source "$here/event-log.sh"
# shellcheck source=x11-steps.sh
source "$here/x11-steps.sh"

fail() {
    echo "split-drive: $*"
    import -window root "$outdir/split-drive-failure.png" 2>/dev/null
    stop_program
    exit 1
}

ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "sine=f=440:d=12" \
    -c:a libmp3lame -b:a 128k "$work/live.mp3" || exit 1
cat >"$work/live.cue" <<'CUE'
PERFORMER "The Testers"
TITLE "Tones"
FILE "live.mp3" MP3
  TRACK 01 AUDIO
    TITLE "Alpha"
    INDEX 01 00:00:00
  TRACK 02 AUDIO
    TITLE "Beta"
    INDEX 01 00:04:00
  TRACK 03 AUDIO
    TITLE "Gamma"
    INDEX 01 00:08:00
CUE

# Dialog units to pixels inside the window (1.75 px per unit).
px() { echo $(($1 * 7 / 4)); }

start_program "$program" "$outdir/split-drive-events.log" "$work/live.cue" ||
    fail "no window titled Zorvani"
wait_event '^tab-shown tab=splitter$' || fail "the splitter was not shown"
wait_event '^split-points pieces=3$' || fail "the cue's points were not taken"
retype_in "$MAIN_WINDOW" "$(px 100)" "$(px 195)" "$work/out" || fail "cannot type the output folder"
key_into "$MAIN_WINDOW" Return || fail "cannot commit the output folder"

# The point at 4 s dragged to about 6 s with the mouse. The splitter's
# waveform spans the joiner list's room (7, 14, 296 dialog units across, 518
# pixels, a travel of 516 after the thumb's half), so 4 s of 12 lies at 185.
focus_window "$MAIN_WINDOW" || fail "cannot focus the window"
xdotool mousemove --window "$MAIN_WINDOW" 185 50 mousedown 1 || fail "cannot press the point"
for x in 200 230 260 271; do
    xdotool mousemove --window "$MAIN_WINDOW" "$x" 50
    sleep 0.05 # a pointer's pace, not a wait for the program
done
xdotool mouseup 1
wait_event '^split-point-moved point=1 at=00:00:0(5\.[89]|6\.[01])[0-9]{2}$' ||
    fail "the point did not follow the drag to about 6 s"
moved="${EVENT_LINE##*at=00:00:}"
moved_ms=$((10#${moved%.*} * 1000 + 10#${moved#*.}))
import -window root "$outdir/split-drive-splitter.png" 2>/dev/null
key_into "$MAIN_WINDOW" ctrl+Return || fail "cannot press Ctrl+Enter"
wait_event '^split-ended ' || fail "the split did not end"
[[ "$EVENT_LINE" == "split-ended written=3 failed=0 stopped=0" ]] || fail "unexpected end: $EVENT_LINE"
answer_message Return "$outdir/split-drive-message.png" || fail "no end message"
[[ "$MESSAGE_TEXT" == "3 of 3 pieces written"* ]] || fail "unexpected message: $MESSAGE_TEXT"

# Samples of a file's first audio stream as the decoder gives them (mono).
samples() { echo $(($(ffmpeg -v error -nostdin -i "$1" -ac 1 -f s16le - | wc -c) / 2)); }
whole=$(samples "$work/live.mp3")
# A time's sample: round(seconds x 44100), halves up.
at_ms() { echo $((($1 * 441 + 5) / 10)); }
point=$(at_ms "$moved_ms")
expected=("$point" $((352800 - point)) $((whole - 352800)))
index=0
for name in "01 - Alpha" "02 - Beta" "03 - Gamma"; do
    piece="$work/out/$name.mp3"
    [[ -f "$piece" ]] || fail "$name.mp3 was not written"
    # Each piece is exactly its range of the cue sheet.
    count=$(samples "$piece")
    [[ "$count" == "${expected[$index]}" ]] ||
        fail "$name.mp3 holds $count samples, not ${expected[$index]}"
    index=$((index + 1))
done
[[ "$(ls "$work/out" | wc -l)" == 3 ]] || fail "other files were written: $(ls "$work/out")"
close_program || fail "the program did not end cleanly"
echo "split-drive: 3 pieces written"
