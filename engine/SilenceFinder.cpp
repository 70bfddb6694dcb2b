/*
 * Decodes the default audio stream of a file once and converts each decoded frame to interleaved
 * floats. QuietRuns turns those floats into silences, writing into the SilenceScan that
 * FindSilences returns, and keeps its totalSamples as the running position. Any failed step
 * returns the scan with an error of the form "<path>: <cause>" and no silences; the rate and the
 * samples counted so far stay in it. PlanFromScan turns a finished scan's samples into seconds for
 * PlanFromSilences.
 */
#include "SilenceFinder.h"

#include <cmath>

#include "MediaOpen.h"
#include "Resampler.h"

extern "C" {
#include <libswresample/swresample.h>
}

namespace {

// Follows the runs of quiet samples across frames.
class QuietRuns {
public:
    // `scan` is shared: Add alone advances its totalSamples, and each position is counted from
    // that total.
    QuietRuns(float threshold, int64_t minSamples, SilenceScan& scan)
        : m_threshold(threshold), m_minSamples(minSamples), m_scan(scan) {}

    // `frames` frames of `channels` interleaved floats.
    void Add(const float* samples, int frames, int channels) {
        for (int i = 0; i < frames; ++i) {
            bool quiet = true;
            // Stops at the first loud channel, so a sample is quiet only when every channel is
            // below the threshold.
            for (int c = 0; c < channels && quiet; ++c)
                quiet = std::fabs(samples[size_t(i) * size_t(channels) + size_t(c)]) < m_threshold;
            const int64_t position = m_scan.totalSamples + i;
            // A run opens on the first quiet sample; any loud sample closes it, and its position
            // becomes the run's exclusive end.
            if (quiet && m_runStart < 0) m_runStart = position;
            if (!quiet) Close(position);
        }
        m_scan.totalSamples += frames;
    }

    // A run is kept only if it is at least the minimum long. At 44100 Hz and 1.0 s that is 44100
    // samples, so a run of 44099 is dropped. The reset makes a second Close with no open run do
    // nothing.
    void Close(int64_t end) {
        if (m_runStart >= 0 && end - m_runStart >= m_minSamples)
            m_scan.silences.push_back({m_runStart, end});
        m_runStart = -1;
    }

private:
    float m_threshold;
    int64_t m_minSamples;
    SilenceScan& m_scan;
    // -1: no run is open.
    int64_t m_runStart = -1;
};

// The layout a conversion reads and writes, released with the scan.
struct LayoutHolder {
    AVChannelLayout layout{};
    LayoutHolder() = default;
    LayoutHolder(const LayoutHolder&) = delete;
    LayoutHolder& operator=(const LayoutHolder&) = delete;
    ~LayoutHolder() { av_channel_layout_uninit(&layout); }
};

}  // namespace

SilenceScan FindSilences(const std::string& path, const SilenceSearch& search,
                         const std::atomic<bool>* stop) {
    SilenceScan scan;
    std::string error;
    const auto fail = [&](const std::string& cause) {
        scan.error = path + ": " + cause;
        scan.silences.clear();
        return scan;
    };
    InputFormatPtr format;
    if (OpenContainer(path, format, error) != OpenStep::Ok) return fail(error);
    const int stream = DefaultAudioStream(format.get());
    if (stream < 0) return fail("no audio stream");
    CodecContextPtr decoder;
    if (OpenDecoder(format->streams[stream], decoder, error) != DecoderState::Opened)
        return fail(error);
    scan.sampleRate = decoder->sample_rate;
    const int channels = decoder->ch_layout.nb_channels;
    if (scan.sampleRate <= 0 || channels <= 0) return fail("no sample rate or channels");

    // dBFS to amplitude, 10^(dB/20): -50 dB gives about 0.00316 of full scale.
    const float threshold = float(std::pow(10.0, search.thresholdDb / 20.0));
    // A negative minimum counts as 0. The minimum is rounded to whole samples at the decoder's
    // rate.
    QuietRuns runs(threshold, std::llround(std::max(0.0, search.minSeconds) * scan.sampleRate),
                   scan);
    LayoutHolder usable;
    const AVChannelLayout& layout = usable.layout;
    // The same layout and rate serve as input and output, so the converter changes only the sample
    // format.
    UsableLayout(decoder->ch_layout, usable.layout);
    ResamplerPtr toFloat;
    std::vector<float> buffer;
    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    if (!packet || !frame) return fail("out of memory");

    const auto drain = [&]() -> bool {
        for (;;) {
            const int received = avcodec_receive_frame(decoder.get(), frame.get());
            // EAGAIN: the decoder wants another packet. EOF: it has given every frame after the
            // final flush.
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
            if (received < 0) {
                error = "the audio does not decode: " + FFmpegErrorText(received);
                return false;
            }
            // A converter for the frames' own format, set up on the first.
            if (!toFloat) {
                toFloat = MakeResampler(layout, AV_SAMPLE_FMT_FLT, scan.sampleRate, layout,
                                        AVSampleFormat(frame->format), scan.sampleRate, error);
                if (!toFloat) return false;
            }
            buffer.resize(size_t(frame->nb_samples) * size_t(channels));
            uint8_t* out[] = {reinterpret_cast<uint8_t*>(buffer.data())};
            const int converted =
                swr_convert(toFloat.get(), out, frame->nb_samples,
                            const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            // The frame is released before the result is checked, so it is empty for the next
            // receive on either path.
            av_frame_unref(frame.get());
            if (converted < 0) {
                error = "cannot convert the audio: " + FFmpegErrorText(converted);
                return false;
            }
            // Only the samples actually converted count towards positions.
            runs.Add(buffer.data(), converted, channels);
        }
    };
    for (;;) {
        if (stop != nullptr && stop->load()) return fail("stopped");
        const PacketRead read = ReadPacket(format.get(), packet.get(), error);
        if (read == PacketRead::Failed) return fail(error);
        if (read == PacketRead::End) break;
        const bool ours = packet->stream_index == stream;
        // A damaged packet is skipped, as a player would; the decoder says
        // when the audio as a whole cannot be read.
        if (ours && avcodec_send_packet(decoder.get(), packet.get()) == AVERROR(EAGAIN)) {
            // The decoder's output was full: the frames are taken out, then the same packet is
            // sent again.
            if (!drain()) return fail(error);
            avcodec_send_packet(decoder.get(), packet.get());
        }
        av_packet_unref(packet.get());
        // Draining after every packet of our stream keeps the decoder from filling up.
        if (ours && !drain()) return fail(error);
    }
    // A null packet starts the decoder's draining, so the frames it still holds come out.
    avcodec_send_packet(decoder.get(), nullptr);
    if (!drain()) return fail(error);
    // Closes a run that lasts to the end, so a trailing silence is counted.
    runs.Close(scan.totalSamples);
    return scan;
}

PlanReading PlanFromScan(const SilenceScan& scan, bool leaveOut) {
    std::vector<std::pair<double, double>> silences;
    for (const SilenceScan::Silence& silence : scan.silences)
        silences.emplace_back(scan.Seconds(silence.start), scan.Seconds(silence.end));
    return PlanFromSilences(silences, scan.Seconds(scan.totalSamples), leaveOut);
}
