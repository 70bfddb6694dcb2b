/*
 * Decodes MP3 frames handed in as raw bytes, with no container, into interleaved float samples
 * through FFmpeg's decoder. Open must succeed before Decode, and each Decode appends one frame's
 * worth of samples to the caller's vector.
 */
#include "Mp3RawDecoder.h"

#include <algorithm>

bool Mp3RawDecoder::Open(int sampleRate, int channels) {
    // The float decoder: its samples are what the tests and players compare.
    const AVCodec* codec = avcodec_find_decoder_by_name("mp3float");
    // The fallback may give a sample format other than float; Decode then appends only zeros.
    if (codec == nullptr) codec = avcodec_find_decoder(AV_CODEC_ID_MP3);
    if (codec == nullptr) return false;
    m_decoder.reset(avcodec_alloc_context3(codec));
    m_packet.reset(av_packet_alloc());
    m_frame.reset(av_frame_alloc());
    if (!m_decoder || !m_packet || !m_frame) return false;
    // Rate and layout are set before avcodec_open2, which takes them on opening.
    m_decoder->sample_rate = sampleRate;
    av_channel_layout_default(&m_decoder->ch_layout, channels);
    m_channels = channels;
    return avcodec_open2(m_decoder.get(), codec, nullptr) >= 0;
}

bool Mp3RawDecoder::Decode(const uint8_t* frame, size_t size, int samplesPerFrame,
                           std::vector<float>& out) {
    // begin marks where this call's samples start, so the final resize touches only them: 1152
    // samples and 2 channels leave exactly 2304 new values, padded with zeros or trimmed.
    const size_t begin = out.size();
    const size_t wanted = size_t(samplesPerFrame) * size_t(m_channels);
    // False only when the packet cannot be allocated; a decode error still returns true with a
    // frame of zeros.
    if (av_new_packet(m_packet.get(), int(size)) < 0) return false;
    std::copy(frame, frame + size, m_packet->data);
    int result = avcodec_send_packet(m_decoder.get(), m_packet.get());
    // Unreffed right after sending so the same packet can be reused on the next call.
    av_packet_unref(m_packet.get());
    while (result >= 0) {
        result = avcodec_receive_frame(m_decoder.get(), m_frame.get());
        if (result < 0) break;
        const AVFrame& f = *m_frame;
        const int channels = std::min(m_channels, f.ch_layout.nb_channels);
        const bool planar = av_sample_fmt_is_planar(AVSampleFormat(f.format)) != 0;
        if (channels > 0 && (AVSampleFormat(f.format) == AV_SAMPLE_FMT_FLTP ||
                             AVSampleFormat(f.format) == AV_SAMPLE_FMT_FLT)) {
            for (int i = 0; i < f.nb_samples; ++i)
                for (int c = 0; c < m_channels; ++c) {
                    // A mono frame decoded for two channels gives c=0 and c=1 both channel 0;
                    // packed data is indexed by the frame's own channel count.
                    const int from = std::min(c, channels - 1);
                    const float* data =
                        reinterpret_cast<const float*>(f.extended_data[planar ? from : 0]);
                    out.push_back(planar ? data[i] : data[i * f.ch_layout.nb_channels + from]);
                }
        }
        av_frame_unref(m_frame.get());
    }
    // Whatever the decoder made of the frame, it stands for exactly one
    // frame's samples in the stream.
    out.resize(begin + wanted, 0.0f);
    return true;
}
