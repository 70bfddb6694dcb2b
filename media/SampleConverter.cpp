/*
 * Keeps one libswresample context for an input and rebuilds it whenever a frame's format, rate or
 * channel count differs from the last set-up. Push offsets the frame's planes past the skipped
 * samples and hands them to Convert. Convert writes into an output buffer that only grows, keeps
 * at most `room` samples, runs the shaper on them and appends them to the FIFO. Flush drains the
 * resampler's delayed samples the same way. SetUp must come first: it stores the encoder whose
 * layout, format and rate every later conversion targets.
 */
#include "SampleConverter.h"

#include <algorithm>
#include <vector>

#include "Resampler.h"

SampleConverter::~SampleConverter() {
    // The planes share one allocation that starts at plane 0, so that is freed first, then the
    // pointer array.
    if (m_buffer != nullptr) av_freep(&m_buffer[0]);
    av_freep(&m_buffer);
    av_channel_layout_uninit(&m_inLayout);
}

bool SampleConverter::SetUp(const AVCodecContext* decoder, const AVCodecContext* encoder) {
    m_encoder = encoder;
    return Configure(decoder->ch_layout, decoder->sample_fmt, decoder->sample_rate);
}

bool SampleConverter::Configure(const AVChannelLayout& layout, AVSampleFormat format, int rate) {
    av_channel_layout_uninit(&m_inLayout);
    UsableLayout(layout, m_inLayout);
    m_inFormat = format;
    m_inRate = rate;
    m_resampler = MakeResampler(m_encoder->ch_layout, m_encoder->sample_fmt, m_encoder->sample_rate,
                                m_inLayout, format, rate, m_error);
    return m_resampler != nullptr;
}

bool SampleConverter::Matches(const AVFrame* frame) const {
    // Layouts are compared by channel count only, so a frame with another layout but as many
    // channels keeps the current conversion.
    return frame->format == m_inFormat && frame->sample_rate == m_inRate &&
           frame->ch_layout.nb_channels == m_inLayout.nb_channels;
}

bool SampleConverter::GrowBuffer(int samples) {
    // The buffer never shrinks; a smaller request reuses it.
    if (samples <= m_bufferSamples) return true;
    if (m_buffer != nullptr) av_freep(&m_buffer[0]);
    av_freep(&m_buffer);
    m_bufferSamples = 0;
    if (av_samples_alloc_array_and_samples(&m_buffer, nullptr, m_encoder->ch_layout.nb_channels,
                                           samples, m_encoder->sample_fmt, 0) < 0)
        return false;
    m_bufferSamples = samples;
    return true;
}

int64_t SampleConverter::Convert(const uint8_t** input, int count, AVAudioFifo* fifo,
                                 int64_t room) {
    // swr_get_out_samples bounds the output for `count` new samples plus what the resampler still
    // holds. At least one sample is allocated so that a zero bound still gives a buffer.
    const int capacity = swr_get_out_samples(m_resampler.get(), count);
    if (capacity < 0 || !GrowBuffer(std::max(capacity, 1))) return -1;
    const int converted = swr_convert(m_resampler.get(), m_buffer, capacity, input, count);
    if (converted < 0) return -1;
    // Samples beyond `room` are converted but dropped: with 1024 converted and room 300, only 300
    // reach the shaper and the FIFO.
    const int keep = room < 0 ? converted : int(std::min<int64_t>(converted, room));
    if (keep > 0 && m_shaper) m_shaper(m_buffer, keep);
    if (keep > 0 && av_audio_fifo_write(fifo, reinterpret_cast<void**>(m_buffer), keep) != keep)
        return -1;
    return keep;
}

int64_t SampleConverter::Push(const AVFrame* frame, int skip, AVAudioFifo* fifo, int64_t room) {
    if (!m_resampler || !m_encoder) return -1;
    // A stream may change its format midway; start a fresh conversion then.
    if (!Matches(frame) &&
        !Configure(frame->ch_layout, AVSampleFormat(frame->format), frame->sample_rate))
        return -1;
    const int count = frame->nb_samples - skip;
    if (count <= 0) return 0;

    const AVSampleFormat format = AVSampleFormat(frame->format);
    const int channels = frame->ch_layout.nb_channels;
    const int bytes = av_get_bytes_per_sample(format);
    const bool planar = av_sample_fmt_is_planar(format);
    const int planes = planar ? channels : 1;
    // A packed format interleaves channels in one plane, so skipping moves past skip × channels
    // samples; each planar plane moves past skip samples. For packed S16 stereo with skip 10, that
    // is 40 bytes.
    const int step = planar ? bytes * skip : bytes * skip * channels;
    std::vector<const uint8_t*> input(static_cast<size_t>(planes), nullptr);
    for (int p = 0; p < planes; ++p) input[size_t(p)] = frame->extended_data[p] + step;
    return Convert(input.data(), count, fifo, room);
}

int64_t SampleConverter::Flush(AVAudioFifo* fifo, int64_t room) {
    if (!m_resampler || !m_encoder) return 0;
    int64_t total = 0;
    for (;;) {
        // Each pass asks only for what is left of `room`. A drained resampler gives 0, which ends
        // the loop.
        const int64_t left = room < 0 ? -1 : room - total;
        if (left == 0) break;
        const int64_t got = Convert(nullptr, 0, fifo, left);
        if (got <= 0) break;
        total += got;
    }
    return total;
}
