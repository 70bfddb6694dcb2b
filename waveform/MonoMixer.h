#pragma once

#include <vector>

struct AVFrame;

// Mixes a decoded audio frame of any sample format and channel count down to
// one channel of floats (the mean of the channels), without resampling, and
// appends it to `out`: the samples go straight where they are kept, with no
// buffer per frame between. Returns false for a sample format it does not
// know; `out` is then as it was.
bool AppendMono(const AVFrame& frame, std::vector<float>& out);
