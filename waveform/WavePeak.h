#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// One block of the waveform: the lowest and highest sample and the RMS, scaled
// to +-127. Eight bits per figure is finer than any pixel row the slider draws
// and keeps an hour of audio in about ten megabytes.
struct WavePeak {
    int8_t min = 0;
    int8_t max = 0;
    uint8_t rms = 0;
};

constexpr float kWavePeakScale = 127.0f;

inline int8_t QuantizeSample(float value) {
    if (std::isnan(value)) return 0;
    return static_cast<int8_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * kWavePeakScale));
}

inline uint8_t QuantizeRms(float value) {
    if (std::isnan(value)) return 0;
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * kWavePeakScale));
}

// Folds blocks into one: min of the minima, max of the maxima, RMS over the
// mean of the squared RMS values (every block weighs the same).
class PeakAccumulator {
public:
    void Add(const WavePeak& peak) {
        m_min = std::min<int>(m_min, peak.min);
        m_max = std::max<int>(m_max, peak.max);
        m_squares += static_cast<double>(peak.rms) * peak.rms;
        ++m_count;
    }
    bool empty() const { return m_count == 0; }
    WavePeak Result() const {
        if (m_count == 0) return {};
        const double rms = std::sqrt(m_squares / static_cast<double>(m_count));
        return {static_cast<int8_t>(m_min), static_cast<int8_t>(m_max),
                static_cast<uint8_t>(std::lround(std::min(rms, 127.0)))};
    }

private:
    int m_min = 127;
    int m_max = -127;
    double m_squares = 0.0;
    int64_t m_count = 0;
};
