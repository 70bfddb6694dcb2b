#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What an output is made of: segments played one after the other, each a
// range of samples of one source. A cut is one segment, a join one segment
// per checked row; the renderer knows no other difference between them.
struct EditSegment {
    std::string name;     // the source's path, for messages
    int descriptor = -1;  // an open descriptor of the source, taken over by the renderer
    int64_t start = 0;    // first sample of the source's own timeline
    int64_t end = 0;      // one past the last; held to the source's length
};

struct Edit {
    std::vector<EditSegment> segments;
};
