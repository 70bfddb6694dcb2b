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

// Frames [firstFrame, endFrame) of the scan, copied as they are behind a new
// tag frame with this delay and padding, make a gapless decoder play exactly
// samples [start, end) of the source's timeline.
struct CopyPlan {
    size_t firstFrame = 0;
    size_t endFrame = 0;
    int delay = 0;
    int padding = 0;
    int64_t start = 0;  // the range, `end` held to the timeline's length
    int64_t end = 0;
};

// Plans the copy of timeline samples [start, end) (an end past the audio is
// held to it). Before the frame holding `start` go the two granules a
// decoder decodes whole to fill its filterbank (one MPEG-1 frame, two MPEG-2
// ones), and before those the frames whose bytes their main data reaches
// back into (the bit reservoir). A copy holds at least two audio frames, so
// that a demuxer that finds a stream by two frames in a row finds it.
// nullopt with `why` when the delay or padding needed does not fit in 12
// bits, when the range starts and ends inside one frame that is not the
// stream's first, or when it is empty or outside the audio.
std::optional<CopyPlan> PlanCopy(const FrameScan& scan, const Timeline& timeline, int64_t start,
                                 int64_t end, std::string& why);

}  // namespace mp3
