#include "WaveformAnalysis.h"

#include <filesystem>
#include <vector>

#include "BlockReducer.h"
#include "InputFile.h"
#include "MonoMixer.h"

namespace {

// Blocks go to readers about once per second and a half of audio: often enough
// for the picture to grow smoothly, rarely enough that locking costs nothing.
constexpr int64_t kPublishFrames = 1 << 16;
constexpr int kHighestSampleRate = 768000;

std::string FileName(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    return name.empty() ? path : name;
}

std::string FfmpegError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

int64_t AnnouncedFrames(const AVFormatContext& format, const AVStream& stream, int rate) {
    if (stream.duration > 0 && stream.duration != AV_NOPTS_VALUE)
        return av_rescale_q(stream.duration, stream.time_base, AVRational{1, rate});
    if (format.duration > 0 && format.duration != AV_NOPTS_VALUE)
        return av_rescale_q(format.duration, AVRational{1, AV_TIME_BASE}, AVRational{1, rate});
    return 0;
}

class Analyser {
public:
    Analyser(Waveform& waveform, AVCodecContext* decoder, int blockFrames)
        : m_waveform(waveform), m_decoder(decoder), m_reducer(blockFrames) {}

    // Sends one packet (null drains) and takes every frame it gives.
    // False on a failure that ends the analysis.
    bool Decode(const AVPacket* packet) {
        const int sent = avcodec_send_packet(m_decoder, packet);
        // A damaged packet is skipped, as a player would.
        if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA && packet)
            return Error(sent);
        for (;;) {
            const int got = avcodec_receive_frame(m_decoder, m_frame.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
            if (got == AVERROR_INVALIDDATA) continue;
            if (got < 0) return Error(got);
            if (!MixToMono(*m_frame, m_mono)) {
                m_error = "unsupported sample format";
                return false;
            }
            av_frame_unref(m_frame.get());
            m_reducer.Push(m_mono.data(), static_cast<int64_t>(m_mono.size()));
            if (m_reducer.framesPushed() - m_published >= kPublishFrames) Publish();
        }
    }

    void Publish() {
        m_waveform.Append(m_reducer.TakeBlocks());
        m_published = m_reducer.framesPushed();
    }

    void Finish() {
        Publish();
        const WavePeak last = m_reducer.Partial();
        m_waveform.Finish(m_reducer.HasPartial() ? &last : nullptr, m_reducer.framesPushed());
    }

    bool ok() const { return m_frame != nullptr; }
    const std::string& error() const { return m_error; }

private:
    bool Error(int code) {
        m_error = FfmpegError(code);
        return false;
    }

    Waveform& m_waveform;
    AVCodecContext* m_decoder;
    BlockReducer m_reducer;
    FramePtr m_frame{av_frame_alloc()};
    std::vector<float> m_mono;
    int64_t m_published = 0;
    std::string m_error;
};

}  // namespace

void AnalyseWaveform(const std::string& path, Waveform& waveform, const std::atomic<bool>& stop) {
    const std::string name = FileName(path);
    InputFile input;
    const int opened = OpenMediaFile(path, input);
    if (opened != kProbeOk) return waveform.Fail(name + ": " + ProbeResultText(opened));
    AVStream* stream = input.audio();
    if (stream == nullptr) return waveform.Fail(name + ": no audio stream");
    if (!input.audioDecoderOpen) return waveform.Fail(name + ": cannot open the audio decoder");
    AVCodecContext* decoder = input.audioDecoder.get();
    const int rate = decoder->sample_rate;
    if (rate <= 0 || rate > kHighestSampleRate)
        return waveform.Fail(name + ": unsupported sample rate " + std::to_string(rate));

    // The demuxer skips every other stream's packets instead of handing them over.
    for (unsigned i = 0; i < input.format->nb_streams; ++i)
        if (static_cast<int>(i) != input.audioStream)
            input.format->streams[i]->discard = AVDISCARD_ALL;

    waveform.Start(rate, AnnouncedFrames(*input.format, *stream, rate));
    Analyser analyser(waveform, decoder, Waveform::BaseBlockFor(rate));
    PacketPtr packet(av_packet_alloc());
    if (!packet || !analyser.ok()) return waveform.Fail(name + ": out of memory");

    for (;;) {
        if (stop.load(std::memory_order_relaxed)) return waveform.Cancel();
        const int read = av_read_frame(input.format.get(), packet.get());
        // The end of the file, or damage the demuxer cannot pass: keep what
        // decoded so far, as playback would.
        if (read < 0) break;
        const bool ours = packet->stream_index == input.audioStream;
        const bool ok = !ours || analyser.Decode(packet.get());
        av_packet_unref(packet.get());
        if (!ok) return waveform.Fail(name + ": " + analyser.error());
    }
    if (!analyser.Decode(nullptr)) return waveform.Fail(name + ": " + analyser.error());
    analyser.Finish();
}

WaveformAnalysis::WaveformAnalysis(std::string path, std::shared_ptr<Waveform> waveform)
    : m_waveform(std::move(waveform)) {
    m_thread = std::thread([this, path = std::move(path)] {
        AnalyseWaveform(path, *m_waveform, m_stop);
        m_done.store(true);
    });
}

WaveformAnalysis::~WaveformAnalysis() {
    RequestStop();
    if (m_thread.joinable()) m_thread.join();
}
