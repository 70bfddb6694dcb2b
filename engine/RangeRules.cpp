#include "RangeRules.h"

#include <cmath>
#include <cstdio>

namespace {

// Beyond any media (about 31 years); keeps the arithmetic below in range.
constexpr double kMaxSeconds = 1e9;

std::string SecondsText(double seconds) {
    char text[48];
    std::snprintf(text, sizeof text, "%.3f s", seconds);
    return text;
}

}  // namespace

int64_t SecondsToSample(double seconds, int rate) {
    if (std::isnan(seconds) || rate <= 0) return 0;
    const double bounded = std::fmax(-kMaxSeconds, std::fmin(seconds, kMaxSeconds));
    const int64_t us = std::llround(bounded * 1e6);
    // Microseconds of the longest time times a high rate pass 64 bits; the
    // sample itself fits.
    const __int128 scaled = static_cast<__int128>(us) * rate + 500000;
    // Floor division, so that negative times round the same way.
    return int64_t(scaled >= 0 ? scaled / 1000000 : -((-scaled + 999999) / 1000000));
}

SampleRange CutRange(double startSeconds, double endSeconds, int64_t audioSamples, int rate,
                     std::string& problem) {
    problem.clear();
    SampleRange range{SecondsToSample(startSeconds, rate), SecondsToSample(endSeconds, rate)};
    if (std::isnan(startSeconds) || std::isnan(endSeconds)) {
        problem = "empty range: the start or the end is not a time";
    } else if (range.start < 0) {
        problem = "empty range: the start (" + SecondsText(startSeconds) + ") is before 0";
    } else if (range.end <= range.start) {
        problem = "empty range: the end (" + SecondsText(endSeconds) +
                  ") is not after the start (" + SecondsText(startSeconds) + ")";
    } else if (audioSamples >= 0 && range.start >= audioSamples) {
        problem = "empty range: the start (" + SecondsText(startSeconds) +
                  ") is not inside the audio, which ends at " +
                  SecondsText(double(audioSamples) / rate);
    }
    if (audioSamples >= 0 && range.end > audioSamples) range.end = audioSamples;
    return range;
}
