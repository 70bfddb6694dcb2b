/*
 * Measures an opened input's audio length and judges how exactly its timestamps place samples. For
 * an MP3 container the length is summed from every packet of a second open of the file, each less
 * its marked skip samples; otherwise it comes from the stream's duration, or from the container's
 * duration less the audio's start offset. AudioLengthUs rescales that sample count to
 * microseconds, and -1 means the length is unknown.
 */
#include "AudioTimeline.h"

#include <cstring>

extern "C" {
#include <libavutil/intreadwrite.h>
}

namespace {

bool IsMp3Container(const InputFile& input) {
    return input.format && input.format->iformat != nullptr &&
           std::strcmp(input.format->iformat->name, "mp3") == 0;
}

// Samples the decoder gives for one packet: its duration less what the
// demuxer marks for dropping at its start (encoder delay) and end (padding).
int64_t PacketSamples(const AVPacket* packet, AVRational timeBase, int rate) {
    int64_t samples = av_rescale_q(packet->duration, timeBase, AVRational{1, rate});
    size_t size = 0;
    const uint8_t* skip = av_packet_get_side_data(packet, AV_PKT_DATA_SKIP_SAMPLES, &size);
    // The side data holds two little-endian 32-bit counts, so fewer than 8 bytes are ignored; a
    // 1152-sample packet with 576 marked at its start gives 576.
    if (skip != nullptr && size >= 8)
        samples -= int64_t(AV_RL32(skip)) + int64_t(AV_RL32(skip + 4));
    return samples > 0 ? samples : 0;
}

// Reads every packet of the audio stream without decoding one.
int64_t CountMp3Samples(const std::string& path) {
    InputFile counter;
    // Opens its own InputFile, so the caller's input keeps its read position.
    if (OpenMediaFile(path, counter) != kProbeOk || counter.audio() == nullptr) return -1;
    const AVStream* stream = counter.audio();
    const int rate = stream->codecpar->sample_rate;
    PacketPtr packet(av_packet_alloc());
    if (!packet || rate <= 0) return -1;
    int64_t total = 0;
    while (av_read_frame(counter.format.get(), packet.get()) >= 0) {
        if (packet->stream_index == counter.audioStream && packet->duration > 0)
            total += PacketSamples(packet.get(), stream->time_base, rate);
        av_packet_unref(packet.get());
    }
    return total;
}

}  // namespace

int64_t AudioLengthSamples(const std::string& path, const InputFile& input) {
    const AVStream* stream = input.audio();
    if (stream == nullptr || stream->codecpar->sample_rate <= 0) return -1;
    const int rate = stream->codecpar->sample_rate;
    // An MP3 never uses its stated duration here, and a failed reopen gives -1.
    if (IsMp3Container(input)) return CountMp3Samples(path);
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        return av_rescale_q(stream->duration, stream->time_base, AVRational{1, rate});
    const AVFormatContext* format = input.format.get();
    if (format->duration == AV_NOPTS_VALUE || format->duration <= 0) return -1;
    // Only the whole file's length is known: take off where the audio starts.
    int64_t us = format->duration;
    // With a 10 s file, a 0.5 s audio start and a 0 container start, 9.5 s remain: 418950 samples
    // at 44100 Hz.
    if (stream->start_time != AV_NOPTS_VALUE && format->start_time != AV_NOPTS_VALUE)
        us -= av_rescale_q(stream->start_time, stream->time_base, AV_TIME_BASE_Q) -
              format->start_time;
    return us > 0 ? av_rescale(us, rate, AV_TIME_BASE) : -1;
}

int64_t AudioLengthUs(const std::string& path, const InputFile& input) {
    const int64_t samples = AudioLengthSamples(path, input);
    if (samples < 0) return -1;
    return av_rescale(samples, AV_TIME_BASE, input.audio()->codecpar->sample_rate);
}

bool TimestampsPlaceSamples(const InputFile& input) {
    const AVStream* stream = input.audio();
    if (stream == nullptr) return false;
    const int rate = stream->codecpar->sample_rate;
    const AVRational tb = stream->time_base;
    // True when one tick is at most one sample: 1/44100 at 44100 Hz passes, while 1/1000 at 44100
    // Hz does not.
    return rate > 0 && tb.num > 0 && tb.den > 0 && int64_t(tb.num) * rate <= int64_t(tb.den);
}
