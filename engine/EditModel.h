#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GainEnvelope.h"

// What an output is made of: segments played one after the other, each a
// range of samples of one source. A cut is one segment, a join one segment
// per checked row; the renderer knows no other difference between them.
struct EditSegment {
    std::string name;     // the source's path, for messages
    int descriptor = -1;  // an open descriptor of the source, taken over by the renderer
    int64_t start = 0;    // first sample of the source's own timeline
    int64_t end = 0;      // one past the last; held to the source's length
    // In samples of the output; a crossfade's fades are set by the edit.
    Fades fades;
};

struct Edit {
    std::vector<EditSegment> segments;
    // Samples by which each segment after the first is laid over the end of
    // the one before, faded out and in with the equal-power curve (0: one
    // after the other, gaplessly).
    int64_t crossfade = 0;
};
