#!/usr/bin/env bash
# Drives the real program as a user would, on the current X display (run it
# under xvfb-run): adds a file in the cutter, types the points and an output
# folder, converts; then adds two files in the joiner and merges them. Fails
# unless both MP3 files appear with the expected lengths. Screenshots of both
# tabs, the progress dialog and the end messages go to OUTPUT_FOLDER.
#   drive.sh PROGRAM OUTPUT_FOLDER
set -u
program="$1"
outdir="$2"
work="$outdir/drive"
rm -rf "$work"
mkdir -p "$work/out"
# shellcheck source=main-window.sh
source "$(dirname "$0")/main-window.sh"

fail() {
    echo "drive: $*"
    import -window root "$outdir/drive-failure.png" 2>/dev/null
    kill "$pid" 2>/dev/null
    exit 1
}

ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "sine=f=440:d=240" -ar 44100 \
    "$work/long.wav" || exit 1
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "sine=f=660:d=3" \
    -c:a libmp3lame "$work/first.mp3" || exit 1
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "sine=f=880:d=2" \
    -c:a libmp3lame "$work/second.mp3" || exit 1

"$program" &
pid=$!
window=$(main_window "$pid") || fail "no window titled Zorvani"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
# Dialog units to screen pixels (1.75 px per unit) inside the window.
at() { echo $((X + $1 * 7 / 4)) $((Y + $2 * 7 / 4)); }
click() { xdotool mousemove $(at "$1" "$2") click 1; sleep "${3:-0.4}"; }
typeInto() {  # x y text: replace the text of an edit field
    click "$1" "$2"
    xdotool key ctrl+a
    xdotool type --delay 10 "$3"
}
chooserWindow() {  # the visible file chooser, if any
    xdotool search --onlyvisible --name '^Open$' 2>/dev/null | head -n 1
}
addFiles() {  # answers the file chooser with quoted paths
    click 320 35 0.1
    local chooser=""
    for _ in $(seq 1 100); do
        chooser=$(chooserWindow)
        [[ -n "$chooser" ]] && break
        sleep 0.1
    done
    [[ -n "$chooser" ]] || fail "no file chooser"
    sleep 0.5
    xdotool type --delay 10 "$1"
    xdotool key Return
    for _ in $(seq 1 100); do
        [[ -z "$(chooserWindow)" ]] && break
        sleep 0.1
    done
    # Probing and the start of playback.
    sleep 1.5
}
visibleOthers() {  # visible windows of the program other than the main one
    xdotool search --onlyvisible --name '^Zorvani$' 2>/dev/null | grep -v -x "$window"
}
runJob() {  # name x y: clicks the command at x y (dialog units), waits for the
            # progress dialog to go and for the end message, and confirms it
    local name="$1"
    shift
    click "$1" "$2" 0.1
    local progress=""
    for _ in $(seq 1 50); do
        progress=$(visibleOthers | head -n 1)
        [[ -n "$progress" ]] && break
        sleep 0.1
    done
    [[ -n "$progress" ]] || fail "no progress dialog"
    sleep 0.3
    import -window root "$outdir/drive-progress-$name.png"
    for _ in $(seq 1 300); do
        local message
        message=$(visibleOthers | grep -v -x "$progress" | head -n 1)
        if [[ -n "$message" ]] && ! visibleOthers | grep -q -x "$progress"; then
            sleep 0.3
            import -window root "$outdir/drive-message-$name.png"
            xdotool windowfocus --sync "$message" key Return
            sleep 0.5
            return 0
        fi
        sleep 0.2
    done
    fail "the job did not end with a message"
}

# Cutter: one file, points typed, output folder typed, Convert.
addFiles "\"$work/long.wav\""
typeInto 60 128 "00:00:05.000"
typeInto 160 128 "00:03:55.000"
typeInto 100 195 "$work/out"
import -window root "$outdir/drive-cutter.png"
runJob cut 340 185
[[ -s "$work/out/long.mp3" ]] || fail "the cut wrote no $work/out/long.mp3"

# Joiner: two files, Merge.
click 60 9
addFiles "\"$work/first.mp3\" \"$work/second.mp3\""
import -window root "$outdir/drive-joiner.png"
runJob join 340 184
[[ -s "$work/out/first.mp3" ]] || fail "the join wrote no $work/out/first.mp3"

cut=$(ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$work/out/long.mp3")
joined=$(ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$work/out/first.mp3")
echo "cut: $cut s (expected 230), joined: $joined s (expected 5)"
awk -v c="$cut" -v j="$joined" 'BEGIN { exit !(c > 229 && c < 231 && j > 4.8 && j < 5.3) }' ||
    fail "unexpected durations"

xdotool windowfocus --sync "$window" key Escape
wait "$pid"
echo "drive: both files written; screenshots in $outdir"
