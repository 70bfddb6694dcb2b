/*
 * Feeds MPEG audio frames, in stream order, to one strict MP3 decoder kept open across calls, so
 * Open must succeed before Decodes is called.
 */
#include "FrameDecodeCheck.h"

#include <algorithm>

bool FrameDecodeCheck::Open() {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MP3);
    if (codec == nullptr) return false;
    m_decoder.reset(avcodec_alloc_context3(codec));
    m_packet.reset(av_packet_alloc());
    m_frame.reset(av_frame_alloc());
    if (!m_decoder || !m_packet || !m_frame) return false;
    m_decoder->err_recognition = AV_EF_CRCCHECK | AV_EF_BITSTREAM | AV_EF_BUFFER;
    return avcodec_open2(m_decoder.get(), codec, nullptr) >= 0;
}

bool FrameDecodeCheck::Decodes(const uint8_t* frame, size_t size) {
    if (av_new_packet(m_packet.get(), int(size)) < 0) return false;
    std::copy(frame, frame + size, m_packet->data);
    int result = avcodec_send_packet(m_decoder.get(), m_packet.get());
    av_packet_unref(m_packet.get());
    bool decoded = result >= 0;
    while (result >= 0) {
        result = avcodec_receive_frame(m_decoder.get(), m_frame.get());
        // EAGAIN only means the decoder wants the next frame; any other error, end of stream
        // included, marks this frame as not decoded.
        if (result == AVERROR(EAGAIN)) break;
        if (result < 0) decoded = false;
        av_frame_unref(m_frame.get());
    }
    return decoded;
}
