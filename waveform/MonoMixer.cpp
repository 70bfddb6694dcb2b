/*
 * Converts decoded audio frames of any sample type and layout into one channel of floats by
 * averaging the channels. AppendMono grows the output by the frame's length and picks the element
 * type. Mix then picks the planar or interleaved walk, and ToFloat scales each integer type into
 * -1..1.
 */
#include "MonoMixer.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

#include <cstdint>

namespace {

// Sample types as floats in -1..1.
inline float ToFloat(uint8_t s) {
    // Unsigned 8-bit samples centre on 128: 0 maps to -1, 128 to 0, and 255 to 127/128.
    return (static_cast<int>(s) - 128) * (1.0f / 128.0f);
}
inline float ToFloat(int16_t s) {
    // Signed types divide by the magnitude of their most negative value, so that value maps to
    // exactly -1.
    return s * (1.0f / 32768.0f);
}
inline float ToFloat(int32_t s) {
    return static_cast<float>(s * (1.0 / 2147483648.0));
}
inline float ToFloat(int64_t s) {
    return static_cast<float>(s * (1.0 / 9223372036854775808.0));
}
inline float ToFloat(float s) {
    return s;
}
inline float ToFloat(double s) {
    return static_cast<float>(s);
}

template <typename T>
void MixPlanar(const AVFrame& frame, int channels, float* out) {
    const int n = frame.nb_samples;
    const float scale = 1.0f / channels;
    const T* first = reinterpret_cast<const T*>(frame.extended_data[0]);
    if (channels == 2) {
        // Most files are stereo: one pass over both planes instead of three.
        const T* second = reinterpret_cast<const T*>(frame.extended_data[1]);
        for (int i = 0; i < n; ++i) out[i] = (ToFloat(first[i]) + ToFloat(second[i])) * scale;
        return;
    }
    // For any other channel count, copy the first plane, add each further plane, then scale once.
    // With one channel the copy alone is the result.
    for (int i = 0; i < n; ++i) out[i] = ToFloat(first[i]);
    for (int c = 1; c < channels; ++c) {
        const T* plane = reinterpret_cast<const T*>(frame.extended_data[c]);
        for (int i = 0; i < n; ++i) out[i] += ToFloat(plane[i]);
    }
    if (channels > 1)
        for (int i = 0; i < n; ++i) out[i] *= scale;
}

template <typename T>
void MixPacked(const AVFrame& frame, int channels, float* out) {
    const int n = frame.nb_samples;
    const float scale = 1.0f / channels;
    const T* data = reinterpret_cast<const T*>(frame.extended_data[0]);
    for (int i = 0; i < n; ++i) {
        float sum = 0.0f;
        // In interleaved data, channel c of frame i sits at i*channels + c.
        for (int c = 0; c < channels; ++c) sum += ToFloat(data[i * channels + c]);
        out[i] = sum * scale;
    }
}

template <typename T>
void Mix(const AVFrame& frame, bool planar, int channels, float* out) {
    if (planar)
        MixPlanar<T>(frame, channels, out);
    else
        MixPacked<T>(frame, channels, out);
}

}  // namespace

bool AppendMono(const AVFrame& frame, MonoSamples& out) {
    const int channels = frame.ch_layout.nb_channels;
    // A frame with no channels, no samples or no data appends nothing and still counts as success.
    if (channels <= 0 || frame.nb_samples <= 0 || frame.extended_data == nullptr) return true;
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    const size_t at = out.size();
    // Grows the output first so the mixer writes straight into place. The allocator leaves the new
    // floats unset, and each supported format's mix writes all of them.
    out.resize(at + static_cast<size_t>(frame.nb_samples));
    float* const mono = out.data() + at;
    // Planar formats map to their packed counterpart, so one switch covers both layouts and
    // `planar` chooses the walk.
    switch (av_get_packed_sample_fmt(format)) {
        case AV_SAMPLE_FMT_U8:
            Mix<uint8_t>(frame, planar, channels, mono);
            return true;
        case AV_SAMPLE_FMT_S16:
            Mix<int16_t>(frame, planar, channels, mono);
            return true;
        case AV_SAMPLE_FMT_S32:
            Mix<int32_t>(frame, planar, channels, mono);
            return true;
        case AV_SAMPLE_FMT_S64:
            Mix<int64_t>(frame, planar, channels, mono);
            return true;
        case AV_SAMPLE_FMT_FLT:
            Mix<float>(frame, planar, channels, mono);
            return true;
        case AV_SAMPLE_FMT_DBL:
            Mix<double>(frame, planar, channels, mono);
            return true;
        default:
            out.resize(at);
            return false;
    }
}
