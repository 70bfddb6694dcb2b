#!/usr/bin/env bash
# shellcheck disable=SC2086 # option lists are split on spaces on purpose (see set -f)
# Times zorvani-cli against the ffmpeg command line doing the same re-encode.
#
#   bench/run.sh BUILD_DIR [RUNS]
#
# BUILD_DIR holds cli/zorvani-cli (a Release build). RUNS (default 5) is the
# number of timed runs of each side; the two sides alternate run by run so that
# a change of machine load hits both alike. Inputs are generated once into
# $BENCH_WORK (default: a fresh folder under /tmp, removed at the end unless
# BENCH_KEEP=1) and reused when they already exist there.
#
# For each case the script prints the median wall time of each side, the median
# wall-time ratio zorvani-cli / ffmpeg and each side's peak resident memory
# (GNU time -v), plus the load average before and after, since the figures
# only mean something on a quiet machine.
set -euo pipefail
# Arguments are split on spaces below; nothing here relies on file-name globbing.
set -f
# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

if (($# < 1)); then
    echo "usage: $0 BUILD_DIR [RUNS]" >&2
    exit 2
fi
# BENCH_ONLY=waveform times the waveform analysis alone (bench/waveform.sh).
if [[ "${BENCH_ONLY:-}" == waveform ]]; then
    exec "$(dirname "$0")/waveform.sh" "$@"
fi
BUILD_DIR="$(cd "$1" && pwd)"
RUNS="${2:-5}"
# Length of the inputs in seconds (the 60-minute input is six times this);
# shorter values only serve to try the script out.
LEN="${BENCH_SECONDS:-600}"
CLI="$BUILD_DIR/cli/zorvani-cli"
GNU_TIME=/usr/bin/time

require_tools "build zorvani-cli, install ffmpeg, mp3splt and time" "$CLI" "$GNU_TIME" \
    "$(command -v ffmpeg || true)" "$(command -v mp3splt || true)"

make_workdir

# Programme-like material rather than a pure tone: pink noise under two tones,
# so the encoder works as hard as it does on music.
make_source() {  # make_source OUT SECONDS RATE CHANNELS [codec args...]
    local out="$1" seconds="$2" rate="$3" channels="$4"
    shift 4
    [[ -s "$out" ]] && return
    echo "generating $(basename "$out") (${seconds}s, ${rate} Hz, ${channels} ch)" >&2
    ffmpeg_quiet \
        -f lavfi -i "anoisesrc=color=pink:sample_rate=$rate:amplitude=0.15:duration=$seconds" \
        -f lavfi -i "sine=frequency=440:sample_rate=$rate:duration=$seconds" \
        -f lavfi -i "sine=frequency=1234:sample_rate=$rate:duration=$seconds" \
        -filter_complex "[0][1][2]amix=inputs=3:normalize=0,volume=0.6" \
        -ac "$channels" -ar "$rate" "$@" "$out.part.${out##*.}"
    mv "$out.part.${out##*.}" "$out"
}

make_source "$INPUTS/ten.wav" "$LEN" 44100 2
if [[ ! -s "$INPUTS/ten320.mp3" ]]; then
    echo "generating ten320.mp3 (320 kbps)" >&2
    ffmpeg_quiet -i "$INPUTS/ten.wav" -c:a libmp3lame -b:a 320k "$INPUTS/ten320.part.mp3"
    mv "$INPUTS/ten320.part.mp3" "$INPUTS/ten320.mp3"
fi
if [[ ! -s "$INPUTS/sixty320.mp3" ]]; then
    echo "generating sixty320.mp3 (60 minutes, 320 kbps)" >&2
    ffmpeg_quiet -stream_loop 5 -i "$INPUTS/ten.wav" -c:a libmp3lame -b:a 320k \
        "$INPUTS/sixty320.part.mp3"
    mv "$INPUTS/sixty320.part.mp3" "$INPUTS/sixty320.mp3"
fi
# The join's three inputs differ in kind, rate and channels, as a user's would.
make_source "$INPUTS/join1.wav" "$LEN" 44100 2
make_source "$INPUTS/join2.mp3" "$LEN" 48000 2 -c:a libmp3lame -b:a 192k
make_source "$INPUTS/join3.wav" "$LEN" 22050 1

RESULTS="$WORK/results"
mkdir -p "$RESULTS"

# run_timed LABEL OUTDIR -- command...: runs the command under GNU time, appends
# "wall_seconds peak_kib cpu_seconds" to $RESULTS/LABEL. The output folder is emptied first
# so every run writes a fresh file under the same name.
run_timed() {
    local label="$1" outdir="$2"
    shift 3
    rm -rf "$outdir"
    mkdir -p "$outdir"
    local tlog="$RESULTS/$label.time"
    local start end
    start=$(date +%s.%N)
    if ! "$GNU_TIME" -v -o "$tlog" "$@" >"$RESULTS/$label.out" 2>&1; then
        echo "FAILED: $label: $*" >&2
        cat "$RESULTS/$label.out" >&2
        exit 1
    fi
    end=$(date +%s.%N)
    local rss cpu
    rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$tlog")
    cpu=$(awk -F': ' '/User time|System time/ {sum += $2} END {printf "%.2f", sum}' "$tlog")
    echo "$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.3f", b - a}') $rss $cpu" >>"$RESULTS/$label"
}

median() {  # median of the numbers on standard input
    sort -g | awk '{v[NR] = $1} END {if (NR == 0) {print "nan"; exit}
        if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

# bench_case NAME "zorvani-cli args" "ffmpeg args" (args with @OUT@ standing for
# the output folder / file)
bench_case() {
    local name="$1" zargs="$2" fargs="$3"
    local zlabel="$name.zorvani" flabel="$name.ffmpeg"
    rm -f "$RESULTS/$zlabel" "$RESULTS/$flabel"
    local zout="$WORK/out/$name/zorvani" fout="$WORK/out/$name/ffmpeg"
    echo "case $name: $RUNS runs each, interleaved" >&2
    local r
    for ((r = 1; r <= RUNS; r++)); do
        # shellcheck disable=SC2086
        if ((r % 2)); then
            run_timed "$zlabel" "$zout" -- "$CLI" ${zargs//@OUT@/$zout}
            run_timed "$flabel" "$fout" -- ffmpeg -nostdin -hide_banner -loglevel error -y \
                ${fargs//@OUT@/$fout}
        else
            run_timed "$flabel" "$fout" -- ffmpeg -nostdin -hide_banner -loglevel error -y \
                ${fargs//@OUT@/$fout}
            run_timed "$zlabel" "$zout" -- "$CLI" ${zargs//@OUT@/$zout}
        fi
    done
    local zt ft zm fm zc fc
    zt=$(awk '{print $1}' "$RESULTS/$zlabel" | median)
    ft=$(awk '{print $1}' "$RESULTS/$flabel" | median)
    zm=$(awk '{print $2}' "$RESULTS/$zlabel" | median)
    fm=$(awk '{print $2}' "$RESULTS/$flabel" | median)
    zc=$(awk '{print $3}' "$RESULTS/$zlabel" | median)
    fc=$(awk '{print $3}' "$RESULTS/$flabel" | median)
    local pair_ratio
    pair_ratio=$(paste "$RESULTS/$zlabel" "$RESULTS/$flabel" | awk '{printf "%.4f\n", $1 / $4}' |
        median)
    printf '| %-14s | %8.2f s | %8.2f s | %6.3f | %6.3f | %7.2f s | %7.2f s | %6.3f | %6.1f MiB | %6.1f MiB |\n' \
        "$name" "$zt" "$ft" "$(awk -v a="$zt" -v b="$ft" 'BEGIN {print a / b}')" "$pair_ratio" \
        "$zc" "$fc" "$(awk -v a="$zc" -v b="$fc" 'BEGIN {print (b > 0 ? a / b : 0)}')" \
        "$(awk -v k="$zm" 'BEGIN {print k / 1024}')" "$(awk -v k="$fm" 'BEGIN {print k / 1024}')" \
        >>"$RESULTS/table"
}

rm -f "$RESULTS/table"
touch "$RESULTS/table"
LOAD_BEFORE="$(cut -d' ' -f1-3 /proc/loadavg)"
# BENCH_ONLY=lossless runs the lossless case alone.
ONLY="${BENCH_ONLY:-}"

# Cuts: the middle eight tenths of each input. The ffmpeg side is the command
# line a user would type for the same re-encode; the MP3 case keeps the
# source's 320 kbps (re-encoding forced: at its own settings an MP3 is cut by
# copying frames, measured on its own below), the WAV case gets 128 kbps (the
# cutter's rule).
timecode() {  # whole seconds -> hh:mm:ss.000
    printf '%02d:%02d:%02d.000' $(($1 / 3600)) $(($1 / 60 % 60)) $(($1 % 60))
}
S=$((LEN / 10))
E=$((LEN - LEN / 10))
E60=$((6 * LEN - LEN / 10))
[[ -n "$ONLY" ]] || bench_case cut-wav \
    "cut $INPUTS/ten.wav --start $(timecode $S) --end $(timecode $E) --out @OUT@" \
    "-i $INPUTS/ten.wav -ss $S -to $E -c:a libmp3lame -b:a 128k @OUT@/ten.mp3"
[[ -n "$ONLY" ]] || bench_case cut-mp3 \
    "cut $INPUTS/ten320.mp3 --start $(timecode $S) --end $(timecode $E) --out @OUT@ --reencode" \
    "-i $INPUTS/ten320.mp3 -ss $S -to $E -c:a libmp3lame -b:a 320k @OUT@/ten320.mp3"
# The same kind of cut out of an input six times as long: memory must not grow.
[[ -n "$ONLY" ]] || bench_case cut-mp3-60min \
    "cut $INPUTS/sixty320.mp3 --start $(timecode $S) --end $(timecode $E60) --out @OUT@ --reencode" \
    "-i $INPUTS/sixty320.mp3 -ss $S -to $E60 -c:a libmp3lame -b:a 320k @OUT@/sixty320.mp3"
# Join: three whole inputs into one 128 kbps 44100 Hz stereo MP3;
# ffmpeg's concat filter re-encoding to the same settings.
[[ -n "$ONLY" ]] || bench_case join-3x10min \
    "join $INPUTS/join1.wav $INPUTS/join2.mp3 $INPUTS/join3.wav --out @OUT@ --bitrate 128k --rate 44100 --channels 2" \
    "-i $INPUTS/join1.wav -i $INPUTS/join2.mp3 -i $INPUTS/join3.wav -filter_complex [0:a][1:a][2:a]concat=n=3:v=0:a=1 -c:a libmp3lame -b:a 128k -ar 44100 -ac 2 @OUT@/join1.mp3"

# The lossless cut: the same MP3 range copied frame by frame, against the
# re-encoding cut of that range and against ffmpeg's frame copy (which cuts
# only at frame edges), the three sides taking turns in a rotating order.
bench_lossless() {
    local name=cut-mp3-lossless
    local sides=(lossless reencode ffmpegcopy mp3splt)
    local side
    for side in "${sides[@]}"; do rm -f "$RESULTS/$name.$side"; done
    local zargs
    zargs="cut $INPUTS/ten320.mp3 --start $(timecode $S) --end $(timecode $E)"
    echo "case $name: $RUNS runs each, interleaved" >&2
    local r i
    for ((r = 0; r < RUNS; r++)); do
        for ((i = 0; i < 4; i++)); do
            side="${sides[$(((r + i) % 4))]}"
            local out="$WORK/out/$name/$side"
            case "$side" in
            lossless) run_timed "$name.$side" "$out" -- "$CLI" $zargs --out "$out" ;;
            reencode) run_timed "$name.$side" "$out" -- "$CLI" $zargs --out "$out" --reencode ;;
            ffmpegcopy) run_timed "$name.$side" "$out" -- ffmpeg -nostdin -hide_banner \
                -loglevel error -y -i "$INPUTS/ten320.mp3" -ss "$S" -to "$E" -c copy \
                "$out/ten320.mp3" ;;
            # The frame copier with no decode check: the floor for a copy.
            mp3splt) run_timed "$name.$side" "$out" -- mp3splt -q -f -d "$out" -o ten320 \
                "$INPUTS/ten320.mp3" "$((S / 60)).$(printf %02d $((S % 60)))" \
                "$((E / 60)).$(printf %02d $((E % 60)))" ;;
            esac
        done
    done
    grep -q '^lossless frame copy$' "$RESULTS/$name.lossless.out" ||
        { echo "FAILED: the lossless case did not copy frames" >&2; exit 1; }
    local lt rt ft lc rc fc lm fm
    lt=$(awk '{print $1}' "$RESULTS/$name.lossless" | median)
    rt=$(awk '{print $1}' "$RESULTS/$name.reencode" | median)
    ft=$(awk '{print $1}' "$RESULTS/$name.ffmpegcopy" | median)
    lc=$(awk '{print $3}' "$RESULTS/$name.lossless" | median)
    rc=$(awk '{print $3}' "$RESULTS/$name.reencode" | median)
    fc=$(awk '{print $3}' "$RESULTS/$name.ffmpegcopy" | median)
    local st sc
    st=$(awk '{print $1}' "$RESULTS/$name.mp3splt" | median)
    sc=$(awk '{print $3}' "$RESULTS/$name.mp3splt" | median)
    lm=$(awk '{print $2}' "$RESULTS/$name.lossless" | median)
    fm=$(awk '{print $2}' "$RESULTS/$name.ffmpegcopy" | median)
    ratio() { awk -v a="$1" -v b="$2" 'BEGIN {print (b > 0 ? a / b : 0)}'; }
    printf '| wall | %.3f s | %.2f s | %.3f s | %.3f s | %.1f | %.2f | %.2f |\n' \
        "$lt" "$rt" "$ft" "$st" "$(ratio "$rt" "$lt")" "$(ratio "$lt" "$ft")" \
        "$(ratio "$lt" "$st")" >"$RESULTS/lossless-table"
    printf '| CPU | %.2f s | %.2f s | %.2f s | %.2f s | %.1f | %.2f | %.2f |\n' \
        "$lc" "$rc" "$fc" "$sc" "$(ratio "$rc" "$lc")" "$(ratio "$lc" "$fc")" \
        "$(ratio "$lc" "$sc")" >>"$RESULTS/lossless-table"
    printf '| peak RSS | %.1f MiB | | %.1f MiB | | | | |\n' \
        "$(awk -v k="$lm" 'BEGIN {print k / 1024}')" "$(awk -v k="$fm" 'BEGIN {print k / 1024}')" \
        >>"$RESULTS/lossless-table"
}
bench_lossless

# The lossless join: three separately encoded 5-minute 192 kbps MP3s joined by
# copying frames, against the encoding join and against ffmpeg's concat
# demuxer copying packets (which leaves each file's delay and padding as a gap
# at every seam), the three sides taking turns.
JL=$((LEN / 2))
for n in 1 2 3; do
    if [[ ! -s "$INPUTS/five$n.mp3" ]]; then
        make_source "$INPUTS/five$n.wav" "$((JL + n * 7))" 44100 2
        ffmpeg_quiet -i "$INPUTS/five$n.wav" -c:a libmp3lame -b:a 192k "$INPUTS/five$n.part.mp3"
        mv "$INPUTS/five$n.part.mp3" "$INPUTS/five$n.mp3"
    fi
done
printf "file '%s'\n" "$INPUTS/five1.mp3" "$INPUTS/five2.mp3" "$INPUTS/five3.mp3" >"$INPUTS/five.txt"
bench_join_lossless() {  # bench_join_lossless NAME LIST_FILE TABLE FILE...
    local name="$1" list="$2" table="$3"
    shift 3
    local files="$*"
    local sides=(lossless reencode concatcopy)
    local side
    for side in "${sides[@]}"; do rm -f "$RESULTS/$name.$side"; done
    echo "case $name: $RUNS runs each, interleaved" >&2
    local r i
    for ((r = 0; r < RUNS; r++)); do
        for ((i = 0; i < 3; i++)); do
            side="${sides[$(((r + i) % 3))]}"
            local out="$WORK/out/$name/$side"
            case "$side" in
            lossless) run_timed "$name.$side" "$out" -- "$CLI" join $files --out "$out" ;;
            reencode) run_timed "$name.$side" "$out" -- "$CLI" join $files --out "$out" --reencode ;;
            concatcopy) run_timed "$name.$side" "$out" -- ffmpeg -nostdin -hide_banner \
                -loglevel error -y -f concat -safe 0 -i "$list" -c copy "$out/joined.mp3" ;;
            esac
        done
    done
    grep -q '^frames copied\|^lossless frame copy' "$RESULTS/$name.lossless.out" ||
        { echo "FAILED: the lossless join did not copy frames" >&2; exit 1; }
    local lt rt ft lc rc fc
    lt=$(awk '{print $1}' "$RESULTS/$name.lossless" | median)
    rt=$(awk '{print $1}' "$RESULTS/$name.reencode" | median)
    ft=$(awk '{print $1}' "$RESULTS/$name.concatcopy" | median)
    lc=$(awk '{print $3}' "$RESULTS/$name.lossless" | median)
    rc=$(awk '{print $3}' "$RESULTS/$name.reencode" | median)
    fc=$(awk '{print $3}' "$RESULTS/$name.concatcopy" | median)
    ratio() { awk -v a="$1" -v b="$2" 'BEGIN {print (b > 0 ? a / b : 0)}'; }
    printf '| wall | %.3f s | %.2f s | %.3f s | %.1f | %.2f |\n' \
        "$lt" "$rt" "$ft" "$(ratio "$rt" "$lt")" "$(ratio "$lt" "$ft")" >"$RESULTS/$table"
    printf '| CPU | %.2f s | %.2f s | %.2f s | %.1f | %.2f |\n' \
        "$lc" "$rc" "$fc" "$(ratio "$rc" "$lc")" "$(ratio "$lc" "$fc")" >>"$RESULTS/$table"
    grep -h '^frames copied\|^lossless' "$RESULTS/$name.lossless.out" | head -1 \
        >"$RESULTS/$table-way"
}
bench_join_lossless join-mp3-lossless "$INPUTS/five.txt" join-table \
    "$INPUTS/five1.mp3" "$INPUTS/five2.mp3" "$INPUTS/five3.mp3"

# Pieces of one recording (the 10-minute 320 kbps MP3 split losslessly in
# three), whose frames line up with each other: copied but for the seams.
if [[ ! -s "$INPUTS/pieces/ten320-03.mp3" ]]; then
    rm -rf "$INPUTS/pieces"
    "$CLI" split "$INPUTS/ten320.mp3" --every "$(timecode $((LEN / 3)))" \
        --out "$INPUTS/pieces" >/dev/null
fi
printf "file '%s'\n" "$INPUTS/pieces/ten320-01.mp3" "$INPUTS/pieces/ten320-02.mp3" \
    "$INPUTS/pieces/ten320-03.mp3" >"$INPUTS/pieces.txt"
bench_join_lossless join-mp3-pieces "$INPUTS/pieces.txt" pieces-table \
    "$INPUTS/pieces/ten320-01.mp3" "$INPUTS/pieces/ten320-02.mp3" "$INPUTS/pieces/ten320-03.mp3"

# A faded cut: the whole 10-minute 320 kbps MP3 with 2 s fades at both ends,
# made by copying frames (only those under the fades encoded), against the
# same cut re-encoded whole and against ffmpeg re-encoding it through its
# afade filter.
bench_fades() {
    local name=cut-mp3-fades
    local sides=(copied reencode ffmpegfade)
    local side
    for side in "${sides[@]}"; do rm -f "$RESULTS/$name.$side"; done
    local fs=0 fe=$LEN
    local zargs
    zargs="cut $INPUTS/ten320.mp3 --start $(timecode $fs) --end $(timecode $fe)"
    zargs="$zargs --fade-in 2 --fade-out 2"
    echo "case $name: $RUNS runs each, interleaved" >&2
    local r i
    for ((r = 0; r < RUNS; r++)); do
        for ((i = 0; i < 3; i++)); do
            side="${sides[$(((r + i) % 3))]}"
            local out="$WORK/out/$name/$side"
            case "$side" in
            copied) run_timed "$name.$side" "$out" -- "$CLI" $zargs --out "$out" ;;
            reencode) run_timed "$name.$side" "$out" -- "$CLI" $zargs --out "$out" --reencode ;;
            ffmpegfade) run_timed "$name.$side" "$out" -- ffmpeg -nostdin -hide_banner \
                -loglevel error -y -ss "$fs" -to "$fe" -i "$INPUTS/ten320.mp3" \
                -af "afade=t=in:d=2,afade=t=out:st=$((fe - fs - 2)):d=2" -c:a libmp3lame \
                -b:a 320k "$out/ten320.mp3" ;;
            esac
        done
    done
    grep -q '^frames copied' "$RESULTS/$name.copied.out" ||
        { echo "FAILED: the faded cut did not copy frames" >&2; exit 1; }
    local ct rt ft cc rc fc
    ct=$(awk '{print $1}' "$RESULTS/$name.copied" | median)
    rt=$(awk '{print $1}' "$RESULTS/$name.reencode" | median)
    ft=$(awk '{print $1}' "$RESULTS/$name.ffmpegfade" | median)
    cc=$(awk '{print $3}' "$RESULTS/$name.copied" | median)
    rc=$(awk '{print $3}' "$RESULTS/$name.reencode" | median)
    fc=$(awk '{print $3}' "$RESULTS/$name.ffmpegfade" | median)
    ratio() { awk -v a="$1" -v b="$2" 'BEGIN {print (b > 0 ? a / b : 0)}'; }
    printf '| wall | %.3f s | %.2f s | %.2f s | %.1f | %.1f |\n' \
        "$ct" "$rt" "$ft" "$(ratio "$rt" "$ct")" "$(ratio "$ft" "$ct")" >"$RESULTS/fade-table"
    printf '| CPU | %.2f s | %.2f s | %.2f s | %.1f | %.1f |\n' \
        "$cc" "$rc" "$fc" "$(ratio "$rc" "$cc")" "$(ratio "$fc" "$cc")" >>"$RESULTS/fade-table"
    grep -h '^frames copied' "$RESULTS/$name.copied.out" | head -1 >"$RESULTS/fade-way"
}
bench_fades

# The split: the 60-minute 320 kbps MP3 into 20 pieces of 3 minutes, each a
# lossless cut exact to the sample, against mp3splt splitting at the same
# times by copying whole frames (its pieces gain or lose part of a frame at
# every boundary).
bench_split() {
    local name=split-mp3-20
    local sides=(zorvani mp3splt)
    local side
    for side in "${sides[@]}"; do rm -f "$RESULTS/$name.$side"; done
    local every=$((LEN * 6 / 20))
    echo "case $name: $RUNS runs each, interleaved" >&2
    local r i
    for ((r = 0; r < RUNS; r++)); do
        for ((i = 0; i < 2; i++)); do
            side="${sides[$(((r + i) % 2))]}"
            local out="$WORK/out/$name/$side"
            case "$side" in
            zorvani) run_timed "$name.$side" "$out" -- "$CLI" split "$INPUTS/sixty320.mp3" \
                --every "$(timecode $every)" --out "$out" ;;
            mp3splt) run_timed "$name.$side" "$out" -- mp3splt -q -f -d "$out" \
                -t "$((every / 60)).$(printf %02d $((every % 60)))" "$INPUTS/sixty320.mp3" ;;
            esac
        done
    done
    grep -q 'lossless frame copy' "$RESULTS/$name.zorvani.out" ||
        { echo "FAILED: the split did not copy frames" >&2; exit 1; }
    local zt st zc sc
    zt=$(awk '{print $1}' "$RESULTS/$name.zorvani" | median)
    st=$(awk '{print $1}' "$RESULTS/$name.mp3splt" | median)
    zc=$(awk '{print $3}' "$RESULTS/$name.zorvani" | median)
    sc=$(awk '{print $3}' "$RESULTS/$name.mp3splt" | median)
    ratio() { awk -v a="$1" -v b="$2" 'BEGIN {print (b > 0 ? a / b : 0)}'; }
    printf '| wall | %.3f s | %.3f s | %.2f |\n' "$zt" "$st" "$(ratio "$zt" "$st")" \
        >"$RESULTS/split-table"
    printf '| CPU | %.2f s | %.2f s | %.2f |\n' "$zc" "$sc" "$(ratio "$zc" "$sc")" \
        >>"$RESULTS/split-table"
}
bench_split

LOAD_AFTER="$(cut -d' ' -f1-3 /proc/loadavg)"

echo
echo "zorvani-cli against ffmpeg $(ffmpeg -version | awk 'NR == 1 {print $3}'), $RUNS runs each, interleaved"
echo "machine: $(nproc) cores, $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo)"
echo "load average before: $LOAD_BEFORE, after: $LOAD_AFTER"
echo
echo "Wall times are medians; CPU time is user + system time (less sensitive to"
echo "other load on the machine than wall time)."
if [[ -s "$RESULTS/table" ]]; then
    echo
    echo "| case | zorvani-cli wall | ffmpeg wall | wall ratio (of medians) | wall ratio (median of runs) | zorvani-cli CPU | ffmpeg CPU | CPU ratio | zorvani-cli peak RSS | ffmpeg peak RSS |"
    echo "|---|---|---|---|---|---|---|---|---|---|"
    cat "$RESULTS/table"
fi
echo
echo "Lossless cut of ten320.mp3 ($(timecode $S) to $(timecode $E)): zorvani-cli copying frames,"
echo "zorvani-cli --reencode, ffmpeg -ss $S -to $E -c copy (frame edges only) and mp3splt -f."
echo
echo "| median | lossless | --reencode | ffmpeg -c copy | mp3splt -f | speed-up over re-encoding | lossless / ffmpeg copy | lossless / mp3splt |"
echo "|---|---|---|---|---|---|---|---|"
cat "$RESULTS/lossless-table"
echo
echo "Lossless join of three separately encoded $((JL / 60))-minute 192 kbps MP3s: zorvani-cli copying"
echo "frames ($(cat "$RESULTS/join-table-way")), zorvani-cli --reencode, ffmpeg -f concat -c copy."
echo
echo "| median | lossless | --reencode | ffmpeg concat copy | speed-up over re-encoding | lossless / concat copy |"
echo "|---|---|---|---|---|---|"
cat "$RESULTS/join-table"
echo
echo "Lossless join of three pieces of ten320.mp3 (split losslessly at thirds): zorvani-cli copying"
echo "frames ($(cat "$RESULTS/pieces-table-way")), zorvani-cli --reencode, ffmpeg -f concat -c copy."
echo
echo "| median | lossless | --reencode | ffmpeg concat copy | speed-up over re-encoding | lossless / concat copy |"
echo "|---|---|---|---|---|---|"
cat "$RESULTS/pieces-table"
echo
echo "Cut of all $((LEN / 60)) minutes of ten320.mp3 with 2 s fades in and out: zorvani-cli copying"
echo "frames ($(cat "$RESULTS/fade-way")), zorvani-cli --reencode, ffmpeg afade re-encoding at 320k."
echo
echo "| median | copied | --reencode | ffmpeg afade | speed-up over re-encoding | over ffmpeg |"
echo "|---|---|---|---|---|---|"
cat "$RESULTS/fade-table"
echo
echo "Split of sixty320.mp3 into 20 pieces: zorvani-cli split --every (each piece a lossless cut,"
echo "exact to the sample) and mp3splt -f -t (whole frames)."
echo
echo "| median | zorvani-cli split | mp3splt -f -t | zorvani / mp3splt |"
echo "|---|---|---|---|"
cat "$RESULTS/split-table"
