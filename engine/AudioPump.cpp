#include "AudioPump.h"

#include <algorithm>

#include "MediaOpen.h"

namespace {

// About 800 years at 44100 Hz.
constexpr int64_t kPositionLimit = int64_t(1) << 50;

int64_t StreamStart(const AVStream* stream, int64_t origin) {
    if (origin != AV_NOPTS_VALUE) return origin;
    return stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
}

// Where a frame lies in the input, in samples from sample 0 at `origin`; a
// frame without a timestamp is taken for the start. Damaged files can carry
// any timestamp; positions stay within a range where sums cannot overflow.
int64_t FramePosition(const AVFrame* frame, const AVStream* stream, int64_t origin) {
    int64_t offset = 0;
    if (frame->best_effort_timestamp == AV_NOPTS_VALUE || frame->sample_rate <= 0 ||
        __builtin_sub_overflow(frame->best_effort_timestamp, StreamStart(stream, origin), &offset))
        return 0;
    const int64_t position =
        av_rescale_q(offset, stream->time_base, AVRational{1, frame->sample_rate});
    return std::clamp(position, -kPositionLimit, kPositionLimit);
}

}  // namespace

bool AudioPump::Queue(const AVFrame* frame) {
    if (!m_placed) {
        m_placed = true;
        m_nextPosition = 0;
        if (sought && soughtTo >= 0) {
            m_nextPosition = soughtTo;
        } else if (sought) {
            m_nextPosition = FramePosition(frame, input.audio(), origin);
            if (drift != nullptr && frame->best_effort_timestamp != AV_NOPTS_VALUE)
                m_nextPosition -= DriftAt(*drift, frame->best_effort_timestamp);
        }
    }
    const int64_t position = m_nextPosition;
    m_nextPosition = std::min(position + frame->nb_samples, kPositionLimit);

    const int64_t skip = std::clamp<int64_t>(skipSamples - position, 0, frame->nb_samples);
    if (skip >= frame->nb_samples || Full()) return true;
    const int64_t added = converter.Push(frame, int(skip), output.fifo(), Room());
    if (added < 0) return false;
    m_queued += added;
    return output.EncodeFifo(false);
}

bool AudioPump::DecoderFailed(int result) {
    // Damaged data in one frame is the decoder's to conceal, and a frame of
    // a kind it does not decode (AMR comfort noise) gives nothing, as in
    // FFmpeg's own decode: the frame is skipped and the cut goes on. Any
    // other failure (memory, a decoder that cannot go on) ends the entry
    // with its reason.
    if (result == AVERROR_INVALIDDATA || result == AVERROR_PATCHWELCOME) return false;
    input.error = "the " + std::string(input.audioDecoder->codec->name) +
                  " decoder failed: " + FFmpegErrorText(result);
    return true;
}

bool AudioPump::Receive() {
    AVCodecContext* decoder = input.audioDecoder.get();
    AVFrame* frame = m_frame.get();
    for (;;) {
        const int result = avcodec_receive_frame(decoder, frame);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
        if (result < 0) {
            if (DecoderFailed(result)) return false;
            continue;
        }
        const bool queued = Queue(frame);
        av_frame_unref(frame);
        if (!queued) return false;
    }
}

PumpEnd AudioPump::Run() {
    AVCodecContext* decoder = input.audioDecoder.get();
    if (decoder == nullptr || !input.audioDecoderOpen || input.audio() == nullptr)
        return PumpEnd::Failed;
    PacketPtr packet(av_packet_alloc());
    m_frame.reset(av_frame_alloc());
    if (!packet || !m_frame) return PumpEnd::Failed;

    input.error.clear();
    while (!Full()) {
        if (stopRequested.load()) return PumpEnd::Stopped;
        // Only the end of the input ends the reading; a read error fails the
        // entry rather than pass for the end of a shorter file.
        const PacketRead read = ReadPacket(input.format.get(), packet.get(), input.error);
        if (read == PacketRead::End) break;
        if (read == PacketRead::Failed) return PumpEnd::Failed;
        if (packet->stream_index == input.audioStream) {
            const int sent = avcodec_send_packet(decoder, packet.get());
            const bool ok = sent >= 0 ? Receive() : !DecoderFailed(sent);
            if (afterDecode) afterDecode();
            if (!ok) {
                av_packet_unref(packet.get());
                return PumpEnd::Failed;
            }
        }
        av_packet_unref(packet.get());
    }
    if (Full()) return PumpEnd::LimitReached;

    // End of the input: what the decoder and the resampler still hold.
    avcodec_send_packet(decoder, nullptr);
    if (!Receive()) return PumpEnd::Failed;
    const int64_t tail = converter.Flush(output.fifo(), Room());
    if (tail > 0) m_queued += tail;
    if (!output.EncodeFifo(false)) return PumpEnd::Failed;
    return PumpEnd::EndOfInput;
}
