#include "AudioTimeline.h"

#include <algorithm>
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
// As in the decoder, a start skip longer than the packet runs on into the
// next ones (`skip` carries it) until a packet brings its own skip value.
int64_t PacketSamples(const AVPacket* packet, AVRational timeBase, int rate, int64_t& skip) {
    int64_t samples = av_rescale_q(packet->duration, timeBase, AVRational{1, rate});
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

// Reads every packet of the audio stream without decoding one; -1 when a
// packet does not tell its duration.
int64_t CountSamples(const std::string& path) {
    InputFile counter;
    if (OpenMediaFile(path, counter) != kProbeOk || counter.audio() == nullptr) return -1;
    const AVStream* stream = counter.audio();
    const int rate = stream->codecpar->sample_rate;
    PacketPtr packet(av_packet_alloc());
    if (!packet || rate <= 0) return -1;
    int64_t total = 0, skip = 0;
    while (av_read_frame(counter.format.get(), packet.get()) >= 0) {
        if (packet->stream_index == counter.audioStream) {
            if (packet->duration <= 0) return -1;
            total += PacketSamples(packet.get(), stream->time_base, rate, skip);
        }
        av_packet_unref(packet.get());
    }
    return total;
}

}  // namespace

int64_t AudioLengthSamples(const std::string& path, const InputFile& input) {
    const AVStream* stream = input.audio();
    if (stream == nullptr || stream->codecpar->sample_rate <= 0) return -1;
    const int rate = stream->codecpar->sample_rate;
    if (IsMp3Container(input)) {
        const int64_t counted = CountSamples(path);
        if (counted >= 0) return counted;
    }
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        return av_rescale_q(stream->duration, stream->time_base, AVRational{1, rate});
    const AVFormatContext* format = input.format.get();
    if (format->duration == AV_NOPTS_VALUE || format->duration <= 0) return -1;
    // Only the whole file's length is known: take off where the audio starts.
    int64_t us = format->duration;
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
    return rate > 0 && tb.num > 0 && tb.den > 0 && int64_t(tb.num) * rate <= int64_t(tb.den);
}
