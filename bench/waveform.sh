#!/usr/bin/env bash
# Times the waveform analysis against a plain decode of the same file by
# ffmpeg, in the same run.
#
#   bench/waveform.sh BUILD_DIR [RUNS]      (or BENCH_ONLY=waveform bench/run.sh ...)
#
# BUILD_DIR holds tests/waveform/waveform_timing (a Release build with
# ZORVANI_TESTS=ON). Inputs: a 10-minute 192 kbps 44100 Hz stereo MP3 (pink
# noise under a tone) and a 3-hour MP3 made of 18 copies of it (frames copied,
# no re-encode). Each run times, in turn, the analysis as the program runs it
# (one decoding thread per core), the same with one thread, and
# `ffmpeg -threads 1 -i IN -f null -` (decode and nothing else). Prints the
# best (least) wall time of the runs, which is the one least disturbed by
# whatever else the machine did, the analysis' own time inside the process
# (what the program waits for: no start-up or library loading), the medians
# of CPU time and peak memory, the waveform's size, and the load average
# before and after, since wall times only mean something on a quiet machine.
set -euo pipefail
set -f
# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

if (($# < 1)); then
    echo "usage: $0 BUILD_DIR [RUNS]" >&2
    exit 2
fi
BUILD_DIR="$(cd "$1" && pwd)"
RUNS="${2:-3}"
TIMING="$BUILD_DIR/tests/waveform/waveform_timing"
GNU_TIME=/usr/bin/time
require_tools "build with ZORVANI_TESTS=ON, install ffmpeg and time" "$TIMING" "$GNU_TIME" "$(command -v ffmpeg || true)"

make_workdir
RESULTS="$WORK/results"
mkdir -p "$RESULTS"

if [[ ! -s "$INPUTS/ten192.mp3" ]]; then
    echo "generating ten192.mp3 (10 minutes, 192 kbps)" >&2
    ffmpeg_quiet \
        -f lavfi -i "anoisesrc=color=pink:sample_rate=44100:amplitude=0.15:duration=600" \
        -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=600" \
        -filter_complex "[0][1]amix=inputs=2:normalize=0,volume=0.6" \
        -ac 2 -c:a libmp3lame -b:a 192k "$INPUTS/ten192.part.mp3"
    mv "$INPUTS/ten192.part.mp3" "$INPUTS/ten192.mp3"
fi
if [[ ! -s "$INPUTS/three-hours.mp3" ]]; then
    echo "generating three-hours.mp3 (18 x 10 minutes, frames copied)" >&2
    for _ in $(seq 18); do echo "file '$INPUTS/ten192.mp3'"; done >"$INPUTS/list.txt"
    ffmpeg_quiet -f concat -safe 0 -i "$INPUTS/list.txt" -c copy "$INPUTS/three-hours.part.mp3"
    mv "$INPUTS/three-hours.part.mp3" "$INPUTS/three-hours.mp3"
fi

# timed LABEL command...: appends "wall cpu peak_kib" to $RESULTS/LABEL.
timed() {
    local label="$1"
    shift
    local tlog="$RESULTS/$label.time"
    if ! "$GNU_TIME" -f '%e %U %S %M' -o "$tlog" "$@" >"$RESULTS/$label.out" 2>&1; then
        echo "FAILED: $label: $*" >&2
        cat "$RESULTS/$label.out" >&2
        exit 1
    fi
    awk '{printf "%s %.2f %s\n", $1, $2 + $3, $4}' "$tlog" >>"$RESULTS/$label"
}

least() {  # the least of the numbers on standard input
    sort -g | head -n 1
}

median() {  # median of the numbers on standard input
    sort -g | awk '{v[NR] = $1} END {if (NR == 0) {print "nan"; exit}
        if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

column_median() {  # column_median LABEL COLUMN
    awk -v c="$2" '{print $c}' "$RESULTS/$1" | median
}

column_least() {  # column_least LABEL COLUMN
    awk -v c="$2" '{print $c}' "$RESULTS/$1" | least
}

LOAD_BEFORE="$(cut -d' ' -f1-3 /proc/loadavg)"
TABLE="$RESULTS/table"
: >"$TABLE"
for input in ten192 three-hours; do
    file="$INPUTS/$input.mp3"
    # Named one by one: the script runs without globbing (set -f), and a
    # reused BENCH_WORK must not mix an earlier run's times into this one.
    rm -f "$RESULTS/$input".{parallel,single,ffmpeg,inside}{,.time,.out}
    echo "case $input: $RUNS runs of each side, taking turns" >&2
    for ((r = 0; r < RUNS; r++)); do
        timed "$input.parallel" "$TIMING" "$file"
        sed -n 's/.* in \([0-9.]*\) s, waveform.*/\1/p' "$RESULTS/$input.parallel.out" \
            >>"$RESULTS/$input.inside"
        timed "$input.single" "$TIMING" --workers 1 "$file"
        timed "$input.ffmpeg" ffmpeg -nostdin -hide_banner -loglevel error -threads 1 \
            -i "$file" -f null -
    done
    mb=$(sed -n 's/.*waveform \([0-9.]*\) MB (\([0-9.]*\) MB per hour).*/\1 MB (\2 MB per hour)/p' \
        "$RESULTS/$input.parallel.out")
    pw=$(column_least "$input.parallel" 1)
    sw=$(column_least "$input.single" 1)
    fw=$(column_least "$input.ffmpeg" 1)
    inside=$(least <"$RESULTS/$input.inside")
    printf '| %s | %.2f s | %.2f s | %.2f s | %.2f s | %.2f | %.2f s | %.2f s | %.2f s | %.1f MiB | %s |\n' \
        "$input" "$inside" "$pw" "$sw" "$fw" "$(awk -v a="$pw" -v b="$fw" 'BEGIN {print a / b}')" \
        "$(column_median "$input.parallel" 2)" "$(column_median "$input.single" 2)" \
        "$(column_median "$input.ffmpeg" 2)" \
        "$(awk -v k="$(column_median "$input.parallel" 3)" 'BEGIN {print k / 1024}')" "$mb" \
        >>"$TABLE"
done

echo "load average before: $LOAD_BEFORE, after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "best of $RUNS for wall times, medians for CPU and memory"
echo "| input | analysis in the process (per core) | waveform wall (per core) | waveform wall (1 thread) | ffmpeg decode wall | parallel / ffmpeg | waveform CPU (per core) | waveform CPU (1 thread) | ffmpeg CPU | waveform peak RSS | waveform size |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"
cat "$TABLE"
