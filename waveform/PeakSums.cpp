#include "PeakSums.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

// Four running figures side by side: every sample of a file passes through
// here, and one chain of minimum, maximum and sum per sample would wait on
// itself at each step. The squares are summed in float within a call
// (callers pass a block of at most a few hundred samples, far from where a
// float sum loses a step of the 8-bit RMS) and in double across calls.
constexpr int kLanes = 4;

struct Lanes {
    float low[kLanes];
    float high[kLanes];
    float squares[kLanes];
};

// The lanes over the first whole groups of kLanes samples; returns how many
// samples they took.
int64_t AddGroups(const float* samples, int64_t n, Lanes& lanes) {
    int64_t i = 0;
#if defined(__SSE2__)
    __m128 low = _mm_loadu_ps(lanes.low);
    __m128 high = _mm_loadu_ps(lanes.high);
    __m128 squares = _mm_loadu_ps(lanes.squares);
    for (; i + kLanes <= n; i += kLanes) {
        const __m128 s = _mm_loadu_ps(samples + i);
        // min(s, low) keeps `low` where s is not a number, as the scalar rule does.
        low = _mm_min_ps(s, low);
        high = _mm_max_ps(s, high);
        squares = _mm_add_ps(squares, _mm_mul_ps(s, s));
    }
    _mm_storeu_ps(lanes.low, low);
    _mm_storeu_ps(lanes.high, high);
    _mm_storeu_ps(lanes.squares, squares);
#else
    for (; i + kLanes <= n; i += kLanes) {
        for (int k = 0; k < kLanes; ++k) {
            const float s = samples[i + k];
            lanes.low[k] = s < lanes.low[k] ? s : lanes.low[k];
            lanes.high[k] = s > lanes.high[k] ? s : lanes.high[k];
            lanes.squares[k] += s * s;
        }
    }
#endif
    return i;
}

}  // namespace

void PeakSums::Add(const float* samples, int64_t n) {
    if (n <= 0) return;
    Lanes lanes;
    for (int k = 0; k < kLanes; ++k) {
        lanes.low[k] = lanes.high[k] = samples[0];
        lanes.squares[k] = 0.0f;
    }
    int64_t i = AddGroups(samples, n, lanes);
    for (int k = 0; i < n; ++i, ++k) {
        const float s = samples[i];
        lanes.low[k] = s < lanes.low[k] ? s : lanes.low[k];
        lanes.high[k] = s > lanes.high[k] ? s : lanes.high[k];
        lanes.squares[k] += s * s;
    }
    float lowest = count > 0 ? min : lanes.low[0];
    float highest = count > 0 ? max : lanes.high[0];
    double sum = 0.0;
    for (int k = 0; k < kLanes; ++k) {
        lowest = std::min(lowest, lanes.low[k]);
        highest = std::max(highest, lanes.high[k]);
        sum += static_cast<double>(lanes.squares[k]);
    }
    min = lowest;
    max = highest;
    squares += sum;
    count += n;
}

void PeakSums::Merge(const PeakSums& other) {
    if (other.count == 0) return;
    min = count > 0 ? std::min(min, other.min) : other.min;
    max = count > 0 ? std::max(max, other.max) : other.max;
    squares += other.squares;
    count += other.count;
}

WavePeak PeakSums::Peak() const {
    if (count == 0) return {};
    const float rms = static_cast<float>(std::sqrt(squares / static_cast<double>(count)));
    return {QuantizeSample(min), QuantizeSample(max), QuantizeRms(rms)};
}
