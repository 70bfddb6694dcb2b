/*
 * Reads and writes single samples of any FFmpeg sample format as floats, so that fades, crossfades
 * and FIFO tail handling work in the encoder's own layout. SampleAccess finds a sample in planar
 * or packed buffers and converts it to and from a float in [-1, 1]. SampleBlock is a temporary
 * buffer, freed when it goes out of scope. TakeFifoTail and AppendFloats move samples between an
 * AVAudioFifo and interleaved float vectors, and MixCrossfade blends such a vector into new
 * samples.
 */
#include "SampleShaping.h"

#include <algorithm>
#include <cmath>

namespace {

// Where sample `i` of channel `c` lies, and how it is read and written.
struct SampleAccess {
    uint8_t* const* planes;
    AVSampleFormat format;
    int channels;

    // Planar: channel c has its own plane, with sample i at i × bytes. Packed: all channels lie in
    // plane 0, with sample i of channel c at (i × channels + c) × bytes; for S16 stereo, c = 1 and
    // i = 3 give byte 14.
    uint8_t* At(int c, int i) const {
        const int bytes = av_get_bytes_per_sample(format);
        return av_sample_fmt_is_planar(format)
                   ? planes[c] + size_t(i) * size_t(bytes)
                   : planes[0] + (size_t(i) * size_t(channels) + size_t(c)) * size_t(bytes);
    }

    float Get(int c, int i) const {
        const uint8_t* p = At(c, i);
        // A planar format and its packed form encode values alike, so the packed form picks the
        // conversion. Unsigned 8-bit is centred on 128.
        switch (av_get_packed_sample_fmt(format)) {
            case AV_SAMPLE_FMT_U8:
                return (float(*p) - 128.0f) / 128.0f;
            case AV_SAMPLE_FMT_S16:
                return float(*reinterpret_cast<const int16_t*>(p)) / 32768.0f;
            case AV_SAMPLE_FMT_S32:
                return float(double(*reinterpret_cast<const int32_t*>(p)) / 2147483648.0);
            case AV_SAMPLE_FMT_FLT:
                return *reinterpret_cast<const float*>(p);
            case AV_SAMPLE_FMT_DBL:
                return float(*reinterpret_cast<const double*>(p));
            default:
                return 0.0f;
        }
    }

    void Set(int c, int i, float value) const {
        uint8_t* p = At(c, i);
        // Integer outputs use the clamped value, capped one step below full scale because 1.0 ×
        // 32768 does not fit in 16 bits. Float and double outputs store `value` as given.
        const double v = std::clamp(double(value), -1.0, 1.0);
        switch (av_get_packed_sample_fmt(format)) {
            case AV_SAMPLE_FMT_U8:
                *p = uint8_t(std::lround(std::min(v * 128.0 + 128.0, 255.0)));
                break;
            case AV_SAMPLE_FMT_S16:
                *reinterpret_cast<int16_t*>(p) =
                    int16_t(std::lround(std::min(v * 32768.0, 32767.0)));
                break;
            case AV_SAMPLE_FMT_S32:
                *reinterpret_cast<int32_t*>(p) =
                    int32_t(std::llround(std::min(v * 2147483648.0, 2147483647.0)));
                break;
            case AV_SAMPLE_FMT_FLT:
                *reinterpret_cast<float*>(p) = value;
                break;
            case AV_SAMPLE_FMT_DBL:
                *reinterpret_cast<double*>(p) = value;
                break;
            default:
                break;
        }
    }
};

// Sample buffers for `count` samples in `format`, freed on leaving.
struct SampleBlock {
    uint8_t** planes = nullptr;
    // At least one sample is allocated so that an empty request still gives buffers. On failure
    // `planes` stays null for the caller to check.
    SampleBlock(AVSampleFormat format, int channels, int count) {
        if (av_samples_alloc_array_and_samples(&planes, nullptr, channels, std::max(count, 1),
                                               format, 0) < 0)
            planes = nullptr;
    }
    ~SampleBlock() {
        // Plane 0 holds the single allocation behind all planes.
        if (planes != nullptr) av_freep(&planes[0]);
        av_freep(&planes);
    }
    SampleBlock(const SampleBlock&) = delete;
    SampleBlock& operator=(const SampleBlock&) = delete;
};

}  // namespace

void ShapeSamples(uint8_t* const* planes, AVSampleFormat format, int channels, int count,
                  const Fades& fades, int64_t length, int64_t position) {
    if (!fades.Any()) return;
    const SampleAccess samples{planes, format, channels};
    for (int i = 0; i < count; ++i) {
        const int64_t at = position + i;
        // Samples in the unfaded middle, at or past fades.in and before length − fades.out, are
        // left alone. Positions before the piece (negative) still get a gain.
        if (at >= 0 && at >= fades.in && at < length - fades.out) continue;
        const float gain = FadeGain(fades, at, length);
        for (int c = 0; c < channels; ++c) samples.Set(c, i, samples.Get(c, i) * gain);
    }
}

std::vector<float> SamplesAsFloat(uint8_t* const* planes, AVSampleFormat format, int channels,
                                  int from, int count) {
    const SampleAccess samples{planes, format, channels};
    std::vector<float> out;
    out.reserve(size_t(count) * size_t(channels));
    for (int i = from; i < from + count; ++i)
        for (int c = 0; c < channels; ++c) out.push_back(samples.Get(c, i));
    return out;
}

void MixCrossfade(uint8_t* const* planes, AVSampleFormat format, int channels, int count,
                  int64_t position, const std::vector<float>& tail, int64_t fadeLength) {
    const SampleAccess samples{planes, format, channels};
    // Samples per channel in the interleaved tail; the max keeps a zero channel count from
    // dividing by zero.
    const int64_t tailLength = int64_t(tail.size()) / std::max(channels, 1);
    const Fades fadeIn{fadeLength, 0, FadeCurve::Cosine};
    const Fades fadeOut{0, fadeLength, FadeCurve::Cosine};
    for (int i = 0; i < count; ++i) {
        const int64_t at = position + i;
        // The loop stops where the tail ends, so later samples keep their own values.
        if (at >= tailLength) break;
        const float in = FadeGain(fadeIn, at, fadeLength);
        // The tail is the last `tailLength` samples of a piece `fadeLength`
        // long at its end.
        const float out = FadeGain(fadeOut, fadeLength - tailLength + at, fadeLength);
        // Each result is the new sample faded in plus the tail's sample faded out, both on the
        // cosine curve, written back through Set's clamping for integer formats.
        for (int c = 0; c < channels; ++c)
            samples.Set(
                c, i,
                samples.Get(c, i) * in + tail[size_t(at) * size_t(channels) + size_t(c)] * out);
    }
}

std::vector<float> TakeFifoTail(AVAudioFifo* fifo, AVSampleFormat format, int channels, int count) {
    const int held = av_audio_fifo_size(fifo);
    // With 1000 samples held, a count of 300 takes 300; a count above 1000 takes all of them, and
    // a count of zero or less takes none.
    const int take = std::clamp(count, 0, held);
    if (take == 0) return {};
    // Every held sample is read out, the last `take` are copied as floats, and the first `keep`
    // are written back, so the FIFO ends up holding only its front.
    SampleBlock block(format, channels, held);
    if (block.planes == nullptr ||
        av_audio_fifo_read(fifo, reinterpret_cast<void**>(block.planes), held) != held)
        return {};
    std::vector<float> tail = SamplesAsFloat(block.planes, format, channels, held - take, take);
    const int keep = held - take;
    // A failed write-back gives an empty result, as any other failure does.
    if (keep > 0 && av_audio_fifo_write(fifo, reinterpret_cast<void**>(block.planes), keep) != keep)
        return {};
    return tail;
}

bool AppendFloats(AVAudioFifo* fifo, AVSampleFormat format, int channels,
                  const std::vector<float>& samples) {
    // Floats that do not make up a whole sample for every channel are ignored: 7 floats in stereo
    // give 3 samples.
    const int count = int(samples.size() / size_t(std::max(channels, 1)));
    if (count == 0) return true;
    SampleBlock block(format, channels, count);
    if (block.planes == nullptr) return false;
    const SampleAccess access{block.planes, format, channels};
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < channels; ++c)
            access.Set(c, i, samples[size_t(i) * size_t(channels) + size_t(c)]);
    return av_audio_fifo_write(fifo, reinterpret_cast<void**>(block.planes), count) == count;
}
