#pragma once

#include "ByteSource.h"

// True when the file is plainly MPEG audio: after its leading ID3v2 tags,
// frames of one format follow each other back to back. FFmpeg's own guess
// reads only a few hundred bytes, and for an MP3 of a few frames it can take
// the tag and the frames for another container (MPEG-TS, H.263) and find no
// audio; such a file is then opened as MPEG audio directly.
bool LooksLikeMpegAudio(mp3::ByteSource& source);

// True when the file's audio starts (after its leading ID3v2 tags) with two
// free-format MPEG audio frames: frames whose header gives no bit rate, so
// that only the distance to the next header tells their length. FFmpeg reads
// no such stream; this lets the refusal name the real cause.
bool LooksLikeFreeFormatMpegAudio(mp3::ByteSource& source);
