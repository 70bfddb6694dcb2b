#!/usr/bin/env bash
# Writes the fuzzers' seed corpus into DIR: one small, valid file of every kind
# people feed the cutter (CBR and VBR MP3, WAV, M4A, Ogg Vorbis, FLAC, an MP4
# with video, MP3s with ID3v2.3 / ID3v2.4 tags and a cover picture, float
# samples with NaN and infinities). The files
# are a fraction of a second long and a few kilobytes each so that every
# execution of a fuzz target stays fast.
#
#   tests/fuzz/make-corpus.sh DIR
set -euo pipefail

if (($# != 1)); then
    echo "usage: $0 DIR" >&2
    exit 2
fi
OUT="$1"
mkdir -p "$OUT"
SCRATCH="$(mktemp -d)"
trap 'rm -rf "$SCRATCH"' EXIT

ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }

# A short tone at a low rate keeps the files small.
tone() {  # tone RATE CHANNELS SECONDS
    echo -f lavfi -i "sine=frequency=660:sample_rate=$1:duration=$3" -ac "$2"
}

# shellcheck disable=SC2046
{
    ff $(tone 8000 1 0.3) -c:a libmp3lame -b:a 16k "$OUT/cbr-8k-mono.mp3"
    ff $(tone 22050 2 0.3) -c:a libmp3lame -q:a 6 "$OUT/vbr-22k-stereo.mp3"
    ff $(tone 44100 2 0.2) -c:a libmp3lame -b:a 128k "$OUT/cbr-44k-stereo.mp3"
    ff $(tone 8000 1 0.3) -c:a pcm_s16le "$OUT/pcm16-8k-mono.wav"
    ff $(tone 8000 2 0.2) -c:a pcm_f32le "$OUT/float-8k-stereo.wav"
    ff $(tone 8000 1 0.3) -c:a aac -b:a 16k "$OUT/aac-8k-mono.m4a"
    ff $(tone 8000 1 0.3) -c:a libvorbis -q:a 0 "$OUT/vorbis-8k-mono.ogg"
    ff $(tone 8000 1 0.3) -c:a flac "$OUT/flac-8k-mono.flac"
    ff $(tone 8000 6 0.1) -c:a pcm_s16le "$OUT/pcm16-8k-6ch.wav"
}

# Float samples far above full scale, with NaN and infinities among them.
ff -f lavfi -i "aevalsrc=exprs='if(eq(mod(n\,100)\,1)\,0/0\,if(eq(mod(n\,100)\,2)\,1/0\,if(eq(mod(n\,100)\,3)\,-1/0\,40*sin(2*PI*660*t))))':s=8000:d=0.3" \
    -c:a pcm_f32le "$OUT/float-nonfinite-8k-mono.wav"

# A video with a sound track: a tiny picture, a low frame rate.
ff -f lavfi -i "testsrc=size=32x32:rate=5:duration=0.4" \
    -f lavfi -i "sine=frequency=660:sample_rate=8000:duration=0.4" \
    -c:v mpeg4 -q:v 31 -c:a aac -b:a 16k -shortest "$OUT/video-mpeg4-aac.mp4"

# MP3s with tags in both ID3v2 versions, and with a cover picture.
ff -f lavfi -i "color=c=red:size=16x16" -frames:v 1 "$SCRATCH/cover.png"
ff -f lavfi -i "color=c=blue:size=16x16" -frames:v 1 "$SCRATCH/cover.jpg"
for version in 3 4; do
    ff -f lavfi -i "sine=frequency=660:sample_rate=8000:duration=0.3" \
        -c:a libmp3lame -b:a 16k -id3v2_version "$version" \
        -metadata title="Seed title" -metadata artist="Seed artist" -metadata album="Seed album" \
        -metadata date=2001 -metadata track=3 -metadata genre=Speech -metadata comment="seed" \
        "$OUT/id3v2$version-tags.mp3"
done
ff -f lavfi -i "sine=frequency=660:sample_rate=8000:duration=0.3" -i "$SCRATCH/cover.png" \
    -map 0:a -map 1:v -c:a libmp3lame -b:a 16k -c:v png -disposition:v attached_pic \
    -id3v2_version 3 -metadata:s:v title="Album cover" -metadata:s:v comment="Cover (front)" \
    "$OUT/id3v23-cover-png.mp3"
ff -f lavfi -i "sine=frequency=660:sample_rate=8000:duration=0.3" -i "$SCRATCH/cover.jpg" \
    -map 0:a -map 1:v -c:a libmp3lame -b:a 16k -c:v mjpeg -disposition:v attached_pic \
    -id3v2_version 4 -metadata:s:v title="Album cover" -metadata:s:v comment="Cover (front)" \
    "$OUT/id3v24-cover-jpeg.mp3"
# An MP3 with an ID3v1 tag at its end as well.
ff -f lavfi -i "sine=frequency=660:sample_rate=8000:duration=0.3" -c:a libmp3lame -b:a 16k \
    -write_id3v1 1 -metadata title="Seed title" "$OUT/id3v1-tail.mp3"

# Split points as text: a cue sheet and a label file. The last byte is the
# points fuzzer's choice (bit 0: the length is known, bit 1: a cue sheet);
# the media fuzzers see text that opens as nothing.
printf 'REM DATE 1999\r\nPERFORMER "Band"\r\nTITLE "Album"\r\nFILE "album.wav" WAVE\r\n  TRACK 01 AUDIO\r\n    TITLE "One"\r\n    INDEX 01 00:00:00\r\n  TRACK 02 AUDIO\r\n    TITLE "Two: b/c"\r\n    PERFORMER Solo\r\n    INDEX 00 01:59:70\r\n    INDEX 01 02:00:10\r\n\003' \
    >"$OUT/points-cue.txt"
printf '0.000000\t61.500000\tIntro\n61.500000\t125.250000\tSecond\n125.250000\t125.250000\tpoint\n\001' \
    >"$OUT/points-labels.txt"

echo "seed corpus: $(find "$OUT" -type f | wc -l) files in $OUT"
