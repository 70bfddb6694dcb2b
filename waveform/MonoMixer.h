#pragma once

#include <vector>

struct AVFrame;

// Mixes a decoded audio frame of any sample format and channel count down to
// one channel of floats (the mean of the channels), without resampling.
// Returns false for a sample format it does not know; `out` is then empty.
bool MixToMono(const AVFrame& frame, std::vector<float>& out);
