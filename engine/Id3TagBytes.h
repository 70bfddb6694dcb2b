#pragma once

#include <cstdint>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

// The ID3v2 tag an MP3 cut of `input` starts with: the usual text tags and
// the attached pictures, written by FFmpeg's MP3 muxer exactly as for a
// re-encoded cut. Empty when the input has nothing to tag or the muxer fails.
std::vector<uint8_t> Id3TagBytes(const AVFormatContext* input, const AVStream* inputAudio);
