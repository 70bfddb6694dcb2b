#!/usr/bin/env bash
# Drives the real program as a user of the splitter would, on the current X
# display (see with-xvfb.sh): starts it with a cue sheet, which opens the
# splitter on the recording the cue names with its three tracks, types an
# output folder and splits with Ctrl+Enter. Fails unless the three pieces
# appear under the cue's titles, each exactly its range. Every step waits for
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
import -window root "$outdir/split-drive-splitter.png" 2>/dev/null
key_into "$MAIN_WINDOW" ctrl+Return || fail "cannot press Ctrl+Enter"
wait_event '^split-ended ' || fail "the split did not end"
[[ "$EVENT_LINE" == "split-ended written=3 failed=0 stopped=0" ]] || fail "unexpected end: $EVENT_LINE"
answer_message Return "$outdir/split-drive-message.png" || fail "no end message"
[[ "$MESSAGE_TEXT" == "3 of 3 pieces written"* ]] || fail "unexpected message: $MESSAGE_TEXT"

# Samples of a file's first audio stream as the decoder gives them (mono).
samples() { echo $(($(ffmpeg -v error -nostdin -i "$1" -ac 1 -f s16le - | wc -c) / 2)); }
whole=$(samples "$work/live.mp3")
expected=(176400 176400 $((whole - 352800)))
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
