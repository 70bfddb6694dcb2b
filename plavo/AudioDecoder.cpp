#include "AudioDecoder.h"

#include <algorithm>
#include <cstring>

#include "AudioTimeline.h"
#include "MediaOpen.h"
#include "Resampler.h"

namespace plavo {

bool AudioDecoder::Open(const std::string& utf8Path, int64_t knownLengthUs) {
    m_error.clear();
    if (OpenContainer(utf8Path, m_format, m_error) != OpenStep::Ok) return false;
    m_path = utf8Path;
    // The same stream the engine converts, so the preview plays what a cut writes.
    m_streamIndex = DefaultAudioStream(m_format.get());
    if (m_streamIndex < 0) {
        m_error = "no audio stream";
        return false;
    }
    AVStream* stream = m_format->streams[m_streamIndex];
    if (OpenDecoder(stream, m_codec, m_error) != DecoderState::Opened) return false;
    m_seeksLandOnSamples = SeeksLandOnSamples(m_format.get(), m_streamIndex);
    if (m_codec->ch_layout.nb_channels <= 0) {
        m_error = "the audio stream has no channels";
        return false;
    }
    if (!UsableInputRate(m_codec->sample_rate, m_error)) return false;

    m_frame.reset(av_frame_alloc());
    m_packet.reset(av_packet_alloc());
    if (!m_frame || !m_packet) {
        m_error = FFmpegErrorText(AVERROR(ENOMEM));
        return false;
    }

    m_info.sampleRate = m_codec->sample_rate;
    m_info.channels = m_codec->ch_layout.nb_channels;
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        const AVStream* s = m_format->streams[i];
        if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(s->disposition & AV_DISPOSITION_ATTACHED_PIC))
            m_info.hasVideo = true;
    }
    // The probe's length and origin, so that the preview's positions are the
    // times a cut takes. A length the caller probed already is not counted
    // again: for a long MP3 that reads the whole file.
    const int64_t length =
        knownLengthUs > 0 ? -1 : AudioLengthSamples(utf8Path, m_format.get(), m_streamIndex);
    if (knownLengthUs > 0) {
        m_info.durationSeconds = static_cast<double>(knownLengthUs) / 1e6;
    } else if (length >= 0) {
        m_info.durationSeconds = double(length) / m_codec->sample_rate;
    } else if (m_format->duration != AV_NOPTS_VALUE && m_format->duration > 0) {
        m_info.durationSeconds = m_format->duration / static_cast<double>(AV_TIME_BASE);
    }
    m_startPts = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    // Position 0 is the first sample the decoder gives: its timestamp is the
    // origin (a container can place it after the stream's stated start). The
    // frame is kept for the first Decode.
    if (NextFrame()) {
        m_framePending = true;
        if (m_frame->best_effort_timestamp != AV_NOPTS_VALUE)
            m_startPts = m_frame->best_effort_timestamp;
    }
    return true;
}

void AudioDecoder::SetOutputFormat(int sampleRate, int channels) {
    m_outRate = sampleRate;
    m_outChannels = channels;
    m_resampler.reset();
}

bool AudioDecoder::ConfigureResampler(const AVFrame& frame) {
    AVChannelLayout inLayout{};
    UsableLayout(frame.ch_layout, inLayout);
    const bool same = m_resampler && m_resamplerInRate == frame.sample_rate &&
                      m_resamplerInFormat == frame.format &&
                      av_channel_layout_compare(&m_resamplerInLayout, &inLayout) == 0;
    if (same) {
        av_channel_layout_uninit(&inLayout);
        return true;
    }
    AVChannelLayout outLayout{};
    av_channel_layout_default(&outLayout, m_outChannels);
    std::string error;
    m_resampler =
        MakeResampler(outLayout, AV_SAMPLE_FMT_FLT, m_outRate, inLayout,
                      static_cast<AVSampleFormat>(frame.format), frame.sample_rate, error);
    av_channel_layout_uninit(&outLayout);
    if (!m_resampler) {
        av_channel_layout_uninit(&inLayout);
        return false;
    }
    av_channel_layout_uninit(&m_resamplerInLayout);
    m_resamplerInLayout = inLayout;
    m_resamplerInRate = frame.sample_rate;
    m_resamplerInFormat = frame.format;
    return true;
}

// Converts one decoded frame (or, with null, the resampler's buffered tail) and
// returns the number of output frames, 0 on none or on failure.
int AudioDecoder::ConvertFrame(const AVFrame* frame, std::vector<float>& samples) {
    if (!m_resampler) return 0;
    const int inFrames = frame ? frame->nb_samples : 0;
    const int capacity = swr_get_out_samples(m_resampler.get(), inFrames);
    if (capacity <= 0) return 0;
    samples.resize(static_cast<size_t>(capacity) * m_outChannels);
    uint8_t* out = reinterpret_cast<uint8_t*>(samples.data());
    const int converted =
        swr_convert(m_resampler.get(), &out, capacity,
                    frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr, inFrames);
    return std::max(converted, 0);
}

// Places converted frames on the file's time line and trims what lies before
// the seek target. False when nothing is left to hand out.
bool AudioDecoder::TakeConverted(int converted, std::vector<float>& samples, int& frames,
                                 int64_t& position) {
    const int64_t first = m_nextFrame;
    m_nextFrame += converted;
    const int64_t skip = std::clamp<int64_t>(m_skipUntil - first, 0, converted);
    if (skip == converted) return false;
    if (skip > 0) {
        std::memmove(samples.data(), samples.data() + skip * m_outChannels,
                     static_cast<size_t>(converted - skip) * m_outChannels * sizeof(float));
    }
    frames = static_cast<int>(converted - skip);
    position = first + skip;
    return true;
}

bool AudioDecoder::NextFrame() {
    if (m_framePending) {
        m_framePending = false;
        return true;
    }
    for (;;) {
        const int received = avcodec_receive_frame(m_codec.get(), m_frame.get());
        if (received == 0) return true;
        if (received == AVERROR_EOF || m_draining) return false;
        // A damaged frame (an error other than EAGAIN) is skipped like a damaged
        // packet: decoding goes on with the next packet.
        const int read = av_read_frame(m_format.get(), m_packet.get());
        if (read < 0) {
            m_draining = true;
            avcodec_send_packet(m_codec.get(), nullptr);
            continue;
        }
        if (m_packet->stream_index == m_streamIndex) {
            // A damaged packet is skipped; decoding goes on with the next one.
            avcodec_send_packet(m_codec.get(), m_packet.get());
        }
        av_packet_unref(m_packet.get());
    }
}

DecodeStatus AudioDecoder::Decode(std::vector<float>& samples, int& frames, int64_t& position) {
    frames = 0;
    while (NextFrame()) {
        if (!m_positionKnown) {
            const int64_t pts = m_frame->best_effort_timestamp;
            m_nextFrame =
                pts != AV_NOPTS_VALUE
                    ? av_rescale_q(pts - m_startPts, m_format->streams[m_streamIndex]->time_base,
                                   AVRational{1, m_outRate})
                    : m_skipUntil;
            m_positionKnown = true;
        }
        const int converted =
            ConfigureResampler(*m_frame) ? ConvertFrame(m_frame.get(), samples) : 0;
        av_frame_unref(m_frame.get());
        if (converted > 0 && TakeConverted(converted, samples, frames, position))
            return DecodeStatus::Audio;
    }
    // The decoder is drained: hand out the resampler's tail once.
    if (!m_resamplerFlushed) {
        m_resamplerFlushed = true;
        const int converted = ConvertFrame(nullptr, samples);
        if (converted > 0 && TakeConverted(converted, samples, frames, position))
            return DecodeStatus::Audio;
    }
    return DecodeStatus::EndOfFile;
}

void AudioDecoder::Seek(int64_t targetFrame) {
    const AVStream* stream = m_format->streams[m_streamIndex];
    const int64_t ts =
        av_rescale_q(targetFrame, AVRational{1, m_outRate}, stream->time_base) + m_startPts;
    const int rate = stream->codecpar->sample_rate;
    const int64_t blockStart = m_seeksLandOnSamples || rate <= 0
                                   ? -1
                                   : SeekToBlockBefore(m_path, m_format.get(), m_streamIndex,
                                                       av_rescale(targetFrame, rate, m_outRate));
    if (blockStart >= 0) {
        // The block's first sample is known; the packets' timestamps are not
        // to be trusted here.
        ResetAfterSeek(targetFrame);
        m_positionKnown = true;
        m_nextFrame = av_rescale(blockStart, m_outRate, rate);
        return;
    }
    if (SeekFile(m_format.get(), m_streamIndex, INT64_MIN, ts, ts, 0) < 0 &&
        SeekFrame(m_format.get(), m_streamIndex, ts, AVSEEK_FLAG_BACKWARD) < 0) {
        // No index to land near the target: start over and decode up to it.
        SeekFrame(m_format.get(), m_streamIndex, m_startPts, AVSEEK_FLAG_BACKWARD);
    }
    ResetAfterSeek(targetFrame);
}

void AudioDecoder::ResetAfterSeek(int64_t targetFrame) {
    avcodec_flush_buffers(m_codec.get());
    if (m_framePending) {
        m_framePending = false;
        av_frame_unref(m_frame.get());
    }
    if (m_resampler) {
        // Drop the resampler's buffered audio from before the seek.
        m_resampler.reset();
    }
    m_draining = false;
    m_resamplerFlushed = false;
    m_positionKnown = false;
    m_skipUntil = targetFrame;
}

}  // namespace plavo
