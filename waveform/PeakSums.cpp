#include "PeakSums.h"

#include <algorithm>
#include <cmath>

void PeakSums::Add(const float* samples, int64_t n) {
    if (n <= 0) return;
    float low = count > 0 ? min : samples[0];
    float high = count > 0 ? max : samples[0];
    double sum = 0.0;
    for (int64_t i = 0; i < n; ++i) {
        const float s = samples[i];
        low = std::min(low, s);
        high = std::max(high, s);
        sum += static_cast<double>(s) * s;
    }
    min = low;
    max = high;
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
