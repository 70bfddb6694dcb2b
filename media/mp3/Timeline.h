#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "FrameScanner.h"

namespace mp3 {

// Where a decoder that honours the stream's LAME tag puts sample 0, and how
// many samples it plays. Raw sample r is the r-th sample a plain decode of
// the audio frames gives (frame j yields samples j x samplesPerFrame on).
struct Timeline {
    int64_t skip = 0;    // raw index of sample 0
    int64_t length = 0;  // samples played
    int samplesPerFrame = 0;
    int sampleRate = 0;
};

// The decoder's own delay between the samples of a frame and the audio they
// encode: every encoder's delay in a LAME tag is counted on top of it.
constexpr int kDecoderDelay = 529;

// The played timeline of a clean Layer III stream; nullopt with `why` when
// decoders may not agree on it (a VBRI header, a tag whose frame count is not
// the stream's, no audio frame).
std::optional<Timeline> TimelineOf(const FrameScan& scan, std::string& why);

}  // namespace mp3
