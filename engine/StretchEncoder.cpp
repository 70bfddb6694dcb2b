/*
 * Encodes float samples to MP3 frames with libmp3lame through libavcodec. Open must come first: it
 * makes the context, frame and packet that every other method uses, and turns the bit reservoir
 * off. Feed cuts interleaved samples into chunks of the encoder's frame size, copies each into
 * planar buffers, sends it and collects every packet ready. Flush then sends the end of the stream
 * and collects the rest. Drain, used by both, copies each packet into a byte vector of its own.
 */
#include "StretchEncoder.h"

#include <algorithm>

extern "C" {
#include <libavutil/opt.h>
}

bool StretchEncoder::Open(int sampleRate, int channels, int bitRate, std::string& why) {
    const AVCodec* codec = avcodec_find_encoder_by_name("libmp3lame");
    if (codec == nullptr) {
        why = "no MP3 encoder";
        return false;
    }
    m_encoder.reset(avcodec_alloc_context3(codec));
    m_frame.reset(av_frame_alloc());
    m_packet.reset(av_packet_alloc());
    if (!m_encoder || !m_frame || !m_packet) {
        why = "out of memory";
        return false;
    }
    m_channels = channels;
    m_encoder->sample_rate = sampleRate;
    m_encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    m_encoder->bit_rate = bitRate;
    av_channel_layout_default(&m_encoder->ch_layout, channels);
    // The reservoir is off, so no frame borrows bytes from an earlier frame.
    av_opt_set_int(m_encoder->priv_data, "reservoir", 0, 0);
    if (avcodec_open2(m_encoder.get(), codec, nullptr) < 0) {
        // The rate is given in kbit/s, so 128000 reads "128 kbit/s at 44100 Hz".
        why = "the MP3 encoder refuses " + std::to_string(bitRate / 1000) + " kbit/s at " +
              std::to_string(sampleRate) + " Hz";
        return false;
    }
    return true;
}

int StretchEncoder::delay() const {
    return m_encoder->initial_padding;
}

int StretchEncoder::frameSamples() const {
    return m_encoder->frame_size;
}

bool StretchEncoder::Drain(std::vector<std::vector<uint8_t>>& frames) {
    for (;;) {
        const int result = avcodec_receive_packet(m_encoder.get(), m_packet.get());
        // EAGAIN: the encoder needs more input. EOF: everything has been given after Flush.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
        if (result < 0) return false;
        frames.emplace_back(m_packet->data, m_packet->data + m_packet->size);
        av_packet_unref(m_packet.get());
    }
}

bool StretchEncoder::Feed(const std::vector<float>& samples,
                          std::vector<std::vector<uint8_t>>& frames, std::string& why) {
    const int frameSize = m_encoder->frame_size;
    // Samples per channel: 4608 floats over 2 channels give 2304.
    const size_t count = samples.size() / size_t(m_channels);
    for (size_t at = 0; at < count; at += size_t(frameSize)) {
        // Only the last chunk can be short: 2500 samples at a frame size of 1152 give 1152, 1152
        // and 196.
        const int n = int(std::min<size_t>(size_t(frameSize), count - at));
        // Releases the previous chunk's buffers and layout before the fields are set and new
        // buffers are taken.
        av_frame_unref(m_frame.get());
        m_frame->nb_samples = n;
        m_frame->format = AV_SAMPLE_FMT_FLTP;
        m_frame->sample_rate = m_encoder->sample_rate;
        av_channel_layout_copy(&m_frame->ch_layout, &m_encoder->ch_layout);
        if (av_frame_get_buffer(m_frame.get(), 0) < 0) {
            why = "out of memory";
            return false;
        }
        for (int c = 0; c < m_channels; ++c) {
            float* plane = reinterpret_cast<float*>(m_frame->extended_data[c]);
            for (int i = 0; i < n; ++i)
                plane[i] = samples[(at + size_t(i)) * size_t(m_channels) + size_t(c)];
        }
        if (avcodec_send_frame(m_encoder.get(), m_frame.get()) < 0 || !Drain(frames)) {
            why = "the MP3 encoder failed";
            return false;
        }
    }
    return true;
}

bool StretchEncoder::Flush(std::vector<std::vector<uint8_t>>& frames, std::string& why) {
    // A null frame tells the encoder that no samples follow.
    if (avcodec_send_frame(m_encoder.get(), nullptr) < 0 || !Drain(frames)) {
        why = "the MP3 encoder failed";
        return false;
    }
    return true;
}
