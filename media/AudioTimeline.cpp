#include "AudioTimeline.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "MediaOpen.h"
#include "PacketSamples.h"

extern "C" {
#include <libavutil/intreadwrite.h>
}

namespace {

// Codecs whose packets each tell how many samples they decode to, from their
// bytes or their timestamps, and whose delay and padding the container marks
// on the packets as skip-samples side data.
bool PacketsTellSamples(AVCodecID codec) {
    // Every PCM variant: fixed bytes per sample.
    if (codec >= AV_CODEC_ID_PCM_S16LE && codec < AV_CODEC_ID_ADPCM_IMA_QT) return true;
    // ADPCM: fixed samples per block. A WAV's stated length comes from its
    // fact chunk (which a padded last block outlasts) or from a byte rate
    // that some writers get wrong.
    if (codec >= AV_CODEC_ID_ADPCM_IMA_QT && codec < AV_CODEC_ID_AMR_NB) return true;
    switch (codec) {
        // Fixed samples per frame; a raw AMR file states only an estimate
        // from its bit rate.
        case AV_CODEC_ID_AMR_NB:
        case AV_CODEC_ID_AMR_WB:
        case AV_CODEC_ID_MP1:
        case AV_CODEC_ID_MP2:
        case AV_CODEC_ID_MP3:
        case AV_CODEC_ID_AAC:
        case AV_CODEC_ID_AC3:
        case AV_CODEC_ID_EAC3:
        case AV_CODEC_ID_FLAC:
        case AV_CODEC_ID_ALAC:
        case AV_CODEC_ID_OPUS:
            return true;
        default:
            return false;
    }
}

// Samples the decoder gives for a packet of `samples`: less what the demuxer
// marks for dropping at its start (encoder delay) and end (padding). As in
// the decoder, a start skip longer than the packet runs on into the next ones
// (`skip` carries it) until a packet brings its own skip value.
int64_t KeptSamples(const AVPacket* packet, int64_t samples, int64_t& skip) {
    size_t size = 0;
    const uint8_t* side = av_packet_get_side_data(packet, AV_PKT_DATA_SKIP_SAMPLES, &size);
    int64_t discard = 0;
    if (side != nullptr && size >= 8) {
        skip = AV_RL32(side);
        discard = AV_RL32(side + 4);
    }
    const int64_t skipped = std::min(skip, samples);
    skip -= skipped;
    samples -= skipped;
    // The decoder only drops an end discard that fits in what is left.
    if (discard > 0 && discard <= samples) samples -= discard;
    return samples;
}

// Samples the decoder drops at the start of the stream on its own, before any
// packet says so: an Opus stream's pre-skip, from its header (Matroska and
// WebM mark it on no packet; Ogg and MP4 mark the same number).
int64_t DecoderStartSkip(const AVCodecParameters* codec) {
    if (codec->codec_id != AV_CODEC_ID_OPUS || codec->extradata == nullptr ||
        codec->extradata_size < 12 || std::memcmp(codec->extradata, "OpusHead", 8) != 0)
        return 0;
    return AV_RL16(codec->extradata + 10);
}

// A packet that decodes to nothing but whose timestamps count it: the
// timestamps after it run ahead of the decoded samples by its duration.
void NoteLostPacket(const AVStream& stream, const AVPacket& packet, TimestampDrift& drift) {
    const int64_t time = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
    if (time == AV_NOPTS_VALUE || packet.duration <= 0) return;
    const int64_t lost = av_rescale_q(packet.duration, stream.time_base,
                                      AVRational{1, stream.codecpar->sample_rate});
    drift.push_back({time, (drift.empty() ? 0 : drift.back().samples) + lost});
}

// A job's stop request ends a counting pass: its length is then unknown.
bool Stopped(const std::atomic<bool>* stop) {
    return stop != nullptr && stop->load(std::memory_order_relaxed);
}

// A second reading of the input behind `format` for a counting pass: through
// the same file (never its name again) when it was opened from one, else
// from `path`.
bool OpenCounter(const std::string& path, const AVFormatContext* format, InputFile& counter) {
    const int result = InputDescriptor(format) >= 0 ? ReopenMediaFile(format, counter)
                       : path.empty()               ? kProbeCannotOpen
                                                    : OpenMediaFile(path, counter);
    return result == kProbeOk;
}

// Reads every packet of the audio stream without decoding one; -1 when a
// packet's sample count cannot be told or the input cannot be read to its
// end (then with the reason in `failure`).
int64_t CountPacketSamples(const std::string& path, const AVFormatContext* format,
                           const std::atomic<bool>* stop, std::string& failure,
                           TimestampDrift* drift) {
    InputFile counter;
    if (!OpenCounter(path, format, counter) || counter.audio() == nullptr) return -1;
    const AVStream* stream = counter.audio();
    const int rate = stream->codecpar->sample_rate;
    const bool timestampsExact = TimestampsPlaceSamples(stream);
    PacketPtr packet(av_packet_alloc());
    if (!packet || rate <= 0) return -1;
    int64_t total = 0, skip = DecoderStartSkip(stream->codecpar);
    for (;;) {
        if (Stopped(stop)) return -1;
        const PacketRead read = ReadPacket(counter.format.get(), packet.get(), failure);
        if (read == PacketRead::End) return total;
        if (read == PacketRead::Failed) return -1;
        if (packet->stream_index == counter.audioStream) {
            // The packet's own bytes first (a count of 0 is real: bytes
            // that are no frame), then FFmpeg's count, then its duration.
            int64_t samples = PacketSamples(stream->codecpar, packet.get());
            if (samples == 0 && drift != nullptr) NoteLostPacket(*stream, *packet, *drift);
            if (samples < 0) {
                samples = av_get_audio_frame_duration2(stream->codecpar, packet->size);
                if (samples <= 0 && timestampsExact && packet->duration > 0)
                    samples =
                        av_rescale_q(packet->duration, stream->time_base, AVRational{1, rate});
                if (samples <= 0) return -1;
            }
            total += KeptSamples(packet.get(), samples, skip);
        }
        av_packet_unref(packet.get());
    }
}

// Decodes the audio stream of `counter` from where it stands and hands each
// frame to `onFrame` until that returns false (Handled), or to the end of the
// input, the decoder drained (Handled too). Failed when the input cannot be
// read on (the reason in `failure`) or a stop came. Damaged packets are
// skipped, as a cut skips them.
enum class DecodePass { Handled, Failed };
template <typename OnFrame>
DecodePass DecodeFrames(InputFile& counter, const std::atomic<bool>* stop, std::string& failure,
                        OnFrame onFrame) {
    AVCodecContext* decoder = counter.audioDecoder.get();
    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    if (!counter.audioDecoderOpen || !packet || !frame) return DecodePass::Failed;
    // False once `onFrame` has had enough.
    const auto receive = [&] {
        while (avcodec_receive_frame(decoder, frame.get()) == 0) {
            const bool more = onFrame(*frame);
            av_frame_unref(frame.get());
            if (!more) return false;
        }
        return true;
    };
    for (;;) {
        if (Stopped(stop)) return DecodePass::Failed;
        const PacketRead read = ReadPacket(counter.format.get(), packet.get(), failure);
        if (read == PacketRead::End) break;
        if (read == PacketRead::Failed) return DecodePass::Failed;
        const bool audio = packet->stream_index == counter.audioStream;
        if (audio) avcodec_send_packet(decoder, packet.get());
        av_packet_unref(packet.get());
        if (audio && !receive()) return DecodePass::Handled;
    }
    avcodec_send_packet(decoder, nullptr);
    receive();
    return DecodePass::Handled;
}

// Decodes the whole audio stream and counts what comes out; -1 when it has
// no decoder or the input cannot be read to its end (then with the reason in
// `failure`).
int64_t CountDecodedSamples(const std::string& path, const AVFormatContext* format,
                            const std::atomic<bool>* stop, std::string& failure) {
    InputFile counter;
    if (!OpenCounter(path, format, counter)) return -1;
    int64_t total = 0;
    const DecodePass pass = DecodeFrames(counter, stop, failure, [&](const AVFrame& frame) {
        total += frame.nb_samples;
        return true;
    });
    return pass == DecodePass::Handled ? total : -1;
}

// The timestamp of the first sample the decoder gives from the stream's
// start, or AV_NOPTS_VALUE.
int64_t FirstDecodedTimestamp(InputFile& counter) {
    int64_t first = AV_NOPTS_VALUE;
    std::string failure;
    DecodeFrames(counter, nullptr, failure, [&](const AVFrame& frame) {
        if (frame.nb_samples <= 0) return true;
        first = frame.pts != AV_NOPTS_VALUE ? frame.pts : frame.best_effort_timestamp;
        return false;
    });
    return first;
}

// Containers that store a codec's blocks back to back after their header and
// place a seek by the byte rate the header states.
bool StoresBlocksByByteRate(const AVFormatContext* format) {
    const std::string container = format->iformat->name;
    return container == "wav" || container == "w64" || container == "aiff" || container == "au";
}

// Samples in one block of a codec stored in whole blocks of `block_align`
// bytes (one for PCM, a fixed number for ADPCM), or 0 when it has none.
int64_t SamplesPerBlock(const AVCodecParameters* codec) {
    if (codec->block_align <= 0) return 0;
    AVCodecParameters copy = *codec;
    const int samples = av_get_audio_frame_duration2(&copy, codec->block_align);
    return samples > 0 ? samples : 0;
}

// Where the first audio packet starts in the file (a second reading): the
// start of a WAV's data, for one; -1 when unknown.
int64_t FirstAudioPacketPosition(const std::string& path, const AVFormatContext* format) {
    InputFile counter;
    PacketPtr packet(av_packet_alloc());
    if (!packet || !OpenCounter(path, format, counter) || counter.audio() == nullptr) return -1;
    std::string failure;
    while (ReadPacket(counter.format.get(), packet.get(), failure) == PacketRead::Packet) {
        const bool audio = packet->stream_index == counter.audioStream;
        const int64_t position = packet->pos;
        av_packet_unref(packet.get());
        if (audio) return position;
    }
    return -1;
}

// The length the container states: the stream's own, else the whole file's
// less where the audio starts; -1 when it states none.
int64_t StatedSamples(const AVFormatContext* format, const AVStream* stream, int rate) {
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        return av_rescale_q(stream->duration, stream->time_base, AVRational{1, rate});
    if (format->duration == AV_NOPTS_VALUE || format->duration <= 0) return -1;
    int64_t us = format->duration;
    if (stream->start_time != AV_NOPTS_VALUE && format->start_time != AV_NOPTS_VALUE)
        us -= av_rescale_q(stream->start_time, stream->time_base, AV_TIME_BASE_Q) -
              format->start_time;
    return us > 0 ? av_rescale(us, rate, AV_TIME_BASE) : -1;
}

}  // namespace

int64_t AudioLengthSamples(const std::string& path, const AVFormatContext* format, int audioStream,
                           std::string* failure, const std::atomic<bool>* stop,
                           TimestampDrift* drift) {
    std::string failed;
    if (format == nullptr || audioStream < 0 || unsigned(audioStream) >= format->nb_streams)
        return -1;
    const AVStream* stream = format->streams[audioStream];
    const int rate = stream->codecpar->sample_rate;
    if (rate <= 0) return -1;
    if (PacketsTellSamples(stream->codecpar->codec_id)) {
        const int64_t counted = CountPacketSamples(path, format, stop, failed, drift);
        if (counted >= 0) return counted;
        // A file that cannot be read to its end has no length to tell.
        if (!failed.empty()) {
            if (failure != nullptr) *failure = failed;
            return -1;
        }
    }
    int64_t stated = StatedSamples(format, stream, rate);
    if (TimestampsPlaceSamples(stream) && stream->duration != AV_NOPTS_VALUE &&
        stream->duration > 0) {
        // The stream's stated start can lie before its first decoded sample
        // (an Ogg Vorbis stream whose first granule is not 0 starts with a
        // packet that decodes to nothing).
        const int64_t late = FirstSampleLead(path, format, audioStream);
        return late > 0 && late < stated ? stated - late : stated;
    }
    if (stated >= 0 && stated <= kDecodeCountLimitSeconds * rate) {
        const int64_t decoded = CountDecodedSamples(path, format, stop, failed);
        if (decoded >= 0) return decoded;
        if (!failed.empty()) {
            if (failure != nullptr) *failure = failed;
            return -1;
        }
    }
    return stated;
}

int64_t FirstSampleTimestamp(const std::string& path, const AVFormatContext* format) {
    InputFile counter;
    if (!OpenCounter(path, format, counter) || counter.audio() == nullptr) return AV_NOPTS_VALUE;
    return FirstDecodedTimestamp(counter);
}

int64_t FirstSampleLead(const std::string& path, const AVFormatContext* format, int audioStream) {
    const AVStream* stream = format->streams[audioStream];
    const int64_t first = FirstSampleTimestamp(path, format);
    if (first == AV_NOPTS_VALUE || stream->start_time == AV_NOPTS_VALUE) return 0;
    return av_rescale_q(first - stream->start_time, stream->time_base,
                        AVRational{1, stream->codecpar->sample_rate});
}

int64_t AudioLengthSamples(const std::string& path, const InputFile& input, std::string* failure,
                           const std::atomic<bool>* stop, TimestampDrift* drift) {
    return input.format ? AudioLengthSamples(path, input.format.get(), input.audioStream, failure,
                                             stop, drift)
                        : -1;
}

int64_t DriftAt(const TimestampDrift& drift, int64_t timestamp) {
    int64_t samples = 0;
    for (const DriftStep& step : drift) {
        if (step.timestamp > timestamp) break;
        samples = step.samples;
    }
    return samples;
}

int64_t AudioLengthUs(const std::string& path, const InputFile& input, std::string* failure) {
    const int64_t samples = AudioLengthSamples(path, input, failure);
    if (samples < 0) return -1;
    return av_rescale(samples, AV_TIME_BASE, input.audio()->codecpar->sample_rate);
}

bool TimestampsPlaceSamples(const AVStream* stream) {
    if (stream == nullptr) return false;
    const int rate = stream->codecpar->sample_rate;
    const AVRational tb = stream->time_base;
    return rate > 0 && tb.num > 0 && tb.den > 0 && int64_t(tb.num) * rate <= int64_t(tb.den);
}

bool TimestampsPlaceSamples(const InputFile& input) {
    return TimestampsPlaceSamples(input.audio());
}

bool SeeksLandOnSamples(const InputFile& input) {
    return input.audio() != nullptr && SeeksLandOnSamples(input.format.get(), input.audioStream);
}

bool SeeksLandOnSamples(const AVFormatContext* format, int streamIndex) {
    const AVStream* stream = format->streams[streamIndex];
    if (!TimestampsPlaceSamples(stream)) return false;
    if (!StoresBlocksByByteRate(format)) return true;
    // These containers place a seek, and time the packets after it, by the
    // header's byte rate. For PCM the real one is block size x rate; for
    // ADPCM (whole blocks of a fixed number of samples) it is rarely a whole
    // number, and ffmpeg's own writer states one that is far off.
    const AVCodecParameters* codec = stream->codecpar;
    const bool pcm =
        codec->codec_id >= AV_CODEC_ID_PCM_S16LE && codec->codec_id < AV_CODEC_ID_ADPCM_IMA_QT;
    return pcm && codec->block_align > 0 &&
           codec->bit_rate == int64_t(codec->block_align) * 8 * codec->sample_rate;
}

int64_t SeekToBlockBefore(const std::string& path, InputFile& input, int64_t sample) {
    if (input.audio() == nullptr) return -1;
    return SeekToBlockBefore(path, input.format.get(), input.audioStream, sample);
}

int64_t SeekToBlockBefore(const std::string& path, AVFormatContext* format, int streamIndex,
                          int64_t sample) {
    const AVStream* stream = format->streams[streamIndex];
    if (sample < 0 || !StoresBlocksByByteRate(format)) return -1;
    const int64_t blockSamples = SamplesPerBlock(stream->codecpar);
    const int64_t dataStart = FirstAudioPacketPosition(path, format);
    if (blockSamples <= 0 || dataStart < 0) return -1;
    const int64_t block = sample / blockSamples;
    const int64_t position = dataStart + block * stream->codecpar->block_align;
    if (SeekFrame(format, streamIndex, position, AVSEEK_FLAG_BYTE) >= 0)
        return block * blockSamples;
    // Back to the beginning, where a cut that cannot seek reads from.
    SeekFrame(format, streamIndex, dataStart, AVSEEK_FLAG_BYTE);
    return -1;
}
