#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "FFmpegPtr.h"

// Converts decoded frames of one input to the encoder's rate, channel layout
// and sample format and appends them to the output FIFO. Each input of a job
// gets its own converter; they may all feed the same FIFO.
class SampleConverter {
public:
    SampleConverter() = default;
    ~SampleConverter();
    SampleConverter(const SampleConverter&) = delete;
    SampleConverter& operator=(const SampleConverter&) = delete;

    // Prepares the conversion from what `decoder` announces to `encoder`;
    // false with the reason in error().
    bool SetUp(const AVCodecContext* decoder, const AVCodecContext* encoder);

    // Converts `frame` from its sample `skip` on and appends at most `room`
    // samples (room < 0: no limit). Returns the samples appended, or -1.
    int64_t Push(const AVFrame* frame, int skip, AVAudioFifo* fifo, int64_t room);

    // Appends what the resampler still holds (at most `room` samples).
    int64_t Flush(AVAudioFifo* fifo, int64_t room);

    // Called with every converted block, in the encoder's format, before it
    // goes into the FIFO: fades and crossfades shape the samples there.
    using Shaper = std::function<void(uint8_t* const* planes, int count)>;
    void SetShaper(Shaper shaper) { m_shaper = std::move(shaper); }

    // Why the last set-up (also one for a format change midway) failed.
    const std::string& error() const { return m_error; }

private:
    bool Configure(const AVChannelLayout& layout, AVSampleFormat format, int rate);
    bool Matches(const AVFrame* frame) const;
    int64_t Convert(const uint8_t** input, int count, AVAudioFifo* fifo, int64_t room);
    bool GrowBuffer(int samples);

    ResamplerPtr m_resampler;
    const AVCodecContext* m_encoder = nullptr;
    AVChannelLayout m_inLayout{};
    AVSampleFormat m_inFormat = AV_SAMPLE_FMT_NONE;
    int m_inRate = 0;
    uint8_t** m_buffer = nullptr;  // one plane per channel for planar formats
    int m_bufferSamples = 0;
    std::string m_error;
    Shaper m_shaper;
};
