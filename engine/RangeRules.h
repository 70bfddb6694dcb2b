#pragma once

#include <cstdint>
#include <string>

// How a cut's start and end, in seconds on the audio's own timeline, become
// sample positions, and which ranges are refused.

// The sample a time falls on at `rate`: round(seconds x rate), halves up,
// worked out from whole microseconds so that a time typed in milliseconds
// gives round(ms x rate / 1000) exactly. The same rule maps a start and an
// end, so cuts [a, b] and [b, c] meet with no sample missing or doubled.
int64_t SecondsToSample(double seconds, int rate);

// A cut's range in samples at one rate: [start, end).
struct SampleRange {
    int64_t start = 0;
    int64_t end = 0;
    int64_t length() const { return end - start; }
};

// The range of a cut from `startSeconds` to `endSeconds` over audio of
// `audioSamples` samples at `rate` (audioSamples < 0: length unknown). An end
// past the audio is held to it. `problem` is empty when the range can be cut,
// else a short English cause such as "empty range: the end (2.000 s) is not
// after the start (5.000 s)".
SampleRange CutRange(double startSeconds, double endSeconds, int64_t audioSamples, int rate,
                     std::string& problem);
