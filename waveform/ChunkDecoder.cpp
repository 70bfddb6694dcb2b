#include "ChunkDecoder.h"

#include "MediaOpen.h"
#include "MonoMixer.h"

bool ChunkDecoder::Fail(std::string reason) {
    m_error = std::move(reason);
    return false;
}

bool ChunkDecoder::Open(const AVStream* stream) {
    if (OpenDecoder(stream, m_decoder, m_error) != DecoderState::Opened) return false;
    m_frame.reset(av_frame_alloc());
    if (!m_frame) return Fail(FFmpegErrorText(AVERROR(ENOMEM)));
    return true;
}

bool ChunkDecoder::Decode(const PacketChunk& chunk, MonoSamples& mono) {
    mono.clear();
    // A chunk that does not go on from the one before starts from a clean
    // decoder; its preroll rebuilds the state.
    if (m_used && !chunk.continues) avcodec_flush_buffers(m_decoder.get());
    m_used = true;
    const int64_t firstOwn = chunk.firstOwnPacket();
    for (const PacketPtr& packet : chunk.packets)
        if (!Send(packet.get(), firstOwn, mono)) return false;
    return !chunk.last || Send(nullptr, firstOwn, mono);
}

// Sends one packet (null drains) and takes every frame it gives; frames of
// the preroll's packets are dropped.
bool ChunkDecoder::Send(const AVPacket* packet, int64_t firstOwn, MonoSamples& mono) {
    const int sent = avcodec_send_packet(m_decoder.get(), packet);
    // A damaged packet is skipped, as a player would.
    if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA && packet)
        return Fail(FFmpegErrorText(sent));
    for (;;) {
        const int got = avcodec_receive_frame(m_decoder.get(), m_frame.get());
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
        if (got == AVERROR_INVALIDDATA) continue;
        if (got < 0) return Fail(FFmpegErrorText(got));
        const bool own = m_frame->pkt_dts == AV_NOPTS_VALUE || m_frame->pkt_dts >= firstOwn;
        const bool mixed = !own || AppendMono(*m_frame, mono);
        av_frame_unref(m_frame.get());
        if (!mixed) return Fail("unsupported sample format");
    }
}
