#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// What a file decodes to, read back through the FFmpeg libraries: the first
// audio stream, every frame, as interleaved float samples.
struct DecodedAudio {
    bool ok = false;
    std::string error;
    std::string codecName;
    int64_t bitRate = 0;
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved

    int64_t frames() const { return channels > 0 ? int64_t(samples.size()) / channels : 0; }
    double seconds() const { return sampleRate > 0 ? double(frames()) / sampleRate : 0.0; }
};

DecodedAudio DecodeAudioFile(const std::string& path);

// Dominant frequency of channel 0 in [startSecond, startSecond + lengthSeconds),
// from the count of rising zero crossings; 0 when the range is silent or empty.
double EstimateFrequency(const DecodedAudio& audio, double startSecond, double lengthSeconds);

// Longest run, in seconds, of frames whose every channel stays below `threshold`
// in absolute value, within [startSecond, startSecond + lengthSeconds).
double LongestNearSilence(const DecodedAudio& audio, double startSecond, double lengthSeconds,
                          float threshold = 0.01f);

}  // namespace testsupport
