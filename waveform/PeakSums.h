#pragma once

#include <cstdint>

#include "WavePeak.h"

// The figures of a run of samples before they are rounded into a WavePeak:
// the extremes, the sum of squares and the count. Two runs that meet fold into
// the figures of both, so a block cut in two by the edge of a decoded chunk
// comes out as if it had been read in one go.
struct PeakSums {
    float min = 0.0f;
    float max = 0.0f;
    double squares = 0.0;
    int64_t count = 0;

    void Add(const float* samples, int64_t n);
    void Merge(const PeakSums& other);
    WavePeak Peak() const;
};
