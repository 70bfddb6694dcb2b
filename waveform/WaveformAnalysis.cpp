#include "WaveformAnalysis.h"

#include <algorithm>
#include <filesystem>
#include <thread>
#include <vector>

#include "ChunkPipeline.h"
#include "InputFile.h"
#include "MediaOpen.h"

namespace {

// Packets decoded before a chunk's own, whose audio is dropped: an MP3 frame
// may take its data from up to 511 bytes back (five frames at 32 kbps) and
// overlaps the frame before it; AAC overlaps one frame.
constexpr int kPrerollPackets = 8;
constexpr int kMostWorkers = 4;
constexpr int kHighestSampleRate = 768000;

std::string FileName(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    return name.empty() ? path : name;
}

int64_t AnnouncedFrames(const AVFormatContext& format, const AVStream& stream, int rate) {
    if (stream.duration > 0 && stream.duration != AV_NOPTS_VALUE)
        return av_rescale_q(stream.duration, stream.time_base, AVRational{1, rate});
    if (format.duration > 0 && format.duration != AV_NOPTS_VALUE)
        return av_rescale_q(format.duration, AVRational{1, AV_TIME_BASE}, AVRational{1, rate});
    return 0;
}

int WorkersFor(const WaveformOptions& options) {
    if (options.workers > 0) return options.workers;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, kMostWorkers);
}

// Frames a packet holds, as far as the container tells; only for sizing chunks.
int64_t PacketFrames(const AVPacket& packet, const AVStream& stream, int rate) {
    if (packet.duration > 0)
        return av_rescale_q(packet.duration, stream.time_base, AVRational{1, rate});
    const int frameSize = stream.codecpar->frame_size;
    return frameSize > 0 ? frameSize : 1024;
}

// Each chunk owns its packets' data alone. Chunks go to different threads,
// and a buffer shared between them would be freed by whichever lets go last,
// through a reference count kept inside FFmpeg where a thread checker cannot
// see it. `packet` is taken over; its data is copied only when something else
// (the demuxer, the chunk before) still holds a reference to it.
PacketPtr OwnPacket(AVPacket& packet) {
    PacketPtr own(av_packet_alloc());
    if (!own) return nullptr;
    av_packet_move_ref(own.get(), &packet);
    if (av_packet_make_writable(own.get()) < 0) return nullptr;
    return own;
}

// A copy of a packet of the chunk before, for the next chunk's preroll.
PacketPtr OwnCopy(const AVPacket& packet) {
    PacketPtr copy(av_packet_alloc());
    if (!copy || av_packet_ref(copy.get(), &packet) < 0) return nullptr;
    return OwnPacket(*copy);
}

// The next chunk starts with the last packets of `chunk` as its preroll. Only
// the decoder's state matters there: a mark to drop samples belongs to the
// chunk that plays them.
PacketChunk NextChunk(const PacketChunk& chunk) {
    PacketChunk next;
    const size_t count = chunk.packets.size();
    const size_t first = count > kPrerollPackets ? count - kPrerollPackets : 0;
    for (size_t i = first; i < count; ++i) {
        PacketPtr copy = OwnCopy(*chunk.packets[i]);
        if (!copy) continue;
        av_packet_shrink_side_data(copy.get(), AV_PKT_DATA_SKIP_SAMPLES, 0);
        next.packets.push_back(std::move(copy));
    }
    next.preroll = static_cast<int>(next.packets.size());
    return next;
}

}  // namespace

void AnalyseWaveform(const std::string& path, Waveform& waveform, const std::atomic<bool>& stop,
                     const WaveformOptions& options) {
    const std::string name = FileName(path);
    InputFile input;
    const int opened = OpenMediaFile(path, input);
    if (opened != kProbeOk) return waveform.Fail(name + ": " + ProbeResultText(opened));
    AVStream* stream = input.audio();
    if (stream == nullptr) return waveform.Fail(name + ": no audio stream");
    if (!input.audioDecoderOpen) return waveform.Fail(name + ": cannot open the audio decoder");
    const int rate = input.audioDecoder->sample_rate;
    if (rate <= 0 || rate > kHighestSampleRate)
        return waveform.Fail(name + ": unsupported sample rate " + std::to_string(rate));
    // A decoder that holds frames back would give a chunk's last audio only
    // with the next chunk's packets: such a stream is decoded in one piece.
    const bool holdsFrames = (input.audioDecoder->codec->capabilities & AV_CODEC_CAP_DELAY) != 0;
    const int workers = holdsFrames ? 1 : WorkersFor(options);
    // One thread keeps one decoder going through the whole stream; chunks
    // then only bound the memory a decoded stretch takes.
    const bool oneDecoder = workers == 1;
    const int64_t chunkFrames = std::max<int64_t>(options.chunkFrames, 1);
    input.audioDecoder.reset();  // each worker opens its own

    // The demuxer skips every other stream's packets instead of handing them over.
    for (unsigned i = 0; i < input.format->nb_streams; ++i)
        if (static_cast<int>(i) != input.audioStream)
            input.format->streams[i]->discard = AVDISCARD_ALL;

    waveform.Start(rate, AnnouncedFrames(*input.format, *stream, rate));
    PacketPtr packet(av_packet_alloc());
    if (!packet) return waveform.Fail(name + ": out of memory");
    ChunkPipeline pipeline(stream, waveform, workers, stop);

    PacketChunk chunk;
    int64_t chunkFramesSoFar = 0;
    int64_t number = 0;  // of the packet in the stream
    bool submitted = true;
    for (;;) {
        if (stop.load(std::memory_order_relaxed)) return waveform.Cancel();
        // The end of the file, or damage the demuxer cannot pass: keep what
        // decoded so far, as playback would. Reading through ReadPacket tells
        // the input that packets keep coming, so a long file is not taken
        // for one whose audio ran out into junk.
        std::string readError;
        if (ReadPacket(input.format.get(), packet.get(), readError) != PacketRead::Packet) break;
        if (packet->stream_index != input.audioStream) {
            av_packet_unref(packet.get());
            continue;
        }
        chunkFramesSoFar += PacketFrames(*packet, *stream, rate);
        PacketPtr own = OwnPacket(*packet);
        if (!own) return waveform.Fail(name + ": out of memory");
        own->pts = own->dts = number++;
        chunk.packets.push_back(std::move(own));
        const size_t ownPackets = chunk.packets.size() - static_cast<size_t>(chunk.preroll);
        if (chunkFramesSoFar >= chunkFrames && ownPackets >= 2 * kPrerollPackets) {
            PacketChunk next = oneDecoder ? PacketChunk{} : NextChunk(chunk);
            next.continues = oneDecoder;
            submitted = pipeline.Submit(std::move(chunk));
            if (!submitted) break;
            chunk = std::move(next);
            chunkFramesSoFar = 0;
        }
    }
    chunk.last = true;
    if (submitted && pipeline.Submit(std::move(chunk)) && pipeline.Finish()) return;
    if (stop.load()) return waveform.Cancel();
    waveform.Fail(name + ": " + pipeline.error());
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
