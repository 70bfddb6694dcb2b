/*
 * Decodes a file's default audio stream into interleaved floats and measures the result for the
 * tests. DecodeAudioFile opens the container, opens the stream's decoder, feeds it every packet of
 * that stream, and passes each frame through AppendFrame. At the end it flushes the decoder so no
 * delayed frame is lost. EstimateFrequency and LongestNearSilence read only the returned samples,
 * sample rate and channel count. Both take a window given in seconds and clip it to the decoded
 * frames.
 */
#include "AudioAnalysis.h"

#include <cmath>

#include "FFmpegPtr.h"
#include "MediaOpen.h"

namespace testsupport {
namespace {

// Appends the frame's samples interleaved, every channel in turn for each sample time, whatever
// the layout. Planar frames keep each channel in its own plane at index i; packed ones use i *
// channels + c, so stereo packed i = 3, c = 1 reads element 7.
void AppendFrame(const AVFrame* frame, int channels, std::vector<float>& out) {
    // Every frame goes through a float converter built for its own format, so
    // the analysis does not depend on the decoder's native sample format.
    for (int i = 0; i < frame->nb_samples; ++i) {
        for (int c = 0; c < channels; ++c) {
            const bool planar = av_sample_fmt_is_planar(AVSampleFormat(frame->format));
            const int index = planar ? i : i * channels + c;
            const uint8_t* base = planar ? frame->extended_data[c] : frame->extended_data[0];
            float v = 0.0f;
            switch (av_get_packed_sample_fmt(AVSampleFormat(frame->format))) {
                case AV_SAMPLE_FMT_U8:
                    // Unsigned 8-bit centres on 128, so 0 maps to -1.0 and 128 to 0.
                    v = (base[index] - 128) / 128.0f;
                    break;
                case AV_SAMPLE_FMT_S16:
                    // Dividing by 2^15 maps the full signed range into [-1, 1).
                    v = reinterpret_cast<const int16_t*>(base)[index] / 32768.0f;
                    break;
                case AV_SAMPLE_FMT_S32:
                    v = reinterpret_cast<const int32_t*>(base)[index] / 2147483648.0f;
                    break;
                case AV_SAMPLE_FMT_S64:
                    v = float(reinterpret_cast<const int64_t*>(base)[index] /
                              9223372036854775808.0);
                    break;
                case AV_SAMPLE_FMT_FLT:
                    v = reinterpret_cast<const float*>(base)[index];
                    break;
                case AV_SAMPLE_FMT_DBL:
                    v = float(reinterpret_cast<const double*>(base)[index]);
                    break;
                // Any other sample format appends 0.0, so the sample count still matches the
                // frame.
                default:
                    break;
            }
            out.push_back(v);
        }
    }
}

}  // namespace

DecodedAudio DecodeAudioFile(const std::string& path) {
    DecodedAudio result;
    InputFormatPtr format;
    // On any failure, ok stays false and error says why.
    if (OpenContainer(path, format, result.error) != OpenStep::Ok) return result;
    const int stream = DefaultAudioStream(format.get());
    if (stream < 0) {
        result.error = "no audio stream";
        return result;
    }
    CodecContextPtr codec;
    if (OpenDecoder(format->streams[stream], codec, result.error) != DecoderState::Opened)
        return result;
    result.codecName = codec->codec->name;
    result.bitRate = format->streams[stream]->codecpar->bit_rate;
    // Falls back to the container's bit rate when the stream reports none.
    if (result.bitRate <= 0) result.bitRate = format->bit_rate;
    result.sampleRate = codec->sample_rate;
    // Read once from the decoder and used for every frame.
    result.channels = codec->ch_layout.nb_channels;

    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    // Takes every frame the decoder has ready, unreffing each one so the single frame can be
    // reused.
    auto receiveAll = [&]() {
        while (avcodec_receive_frame(codec.get(), frame.get()) >= 0) {
            AppendFrame(frame.get(), result.channels, result.samples);
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        if (packet->stream_index == stream) {
            avcodec_send_packet(codec.get(), packet.get());
            receiveAll();
        }
        av_packet_unref(packet.get());
    }
    // A null packet puts the decoder in drain mode, and the final receiveAll collects the frames
    // it still held. Without this, the tail of the file would be missing from the frame counts.
    avcodec_send_packet(codec.get(), nullptr);
    receiveAll();
    result.ok = true;
    return result;
}

// Counts upward zero crossings on channel 0 only, then divides the cycles between the first and
// last crossing by the samples they span. At 44100 Hz, 2199 cycles over about 220400 samples give
// about 440 Hz.
double EstimateFrequency(const DecodedAudio& audio, double startSecond, double lengthSeconds) {
    if (audio.channels <= 0 || audio.sampleRate <= 0) return 0.0;
    const int64_t begin = std::max<int64_t>(0, int64_t(startSecond * audio.sampleRate));
    const int64_t end =
        std::min<int64_t>(audio.frames(), begin + int64_t(lengthSeconds * audio.sampleRate));
    if (end - begin < 2) return 0.0;
    int64_t crossings = 0, first = -1, last = -1;
    for (int64_t i = begin + 1; i < end; ++i) {
        const float a = audio.samples[size_t((i - 1) * audio.channels)];
        const float b = audio.samples[size_t(i * audio.channels)];
        if (a < 0.0f && b >= 0.0f) {
            if (first < 0) first = i;
            last = i;
            ++crossings;
        }
    }
    // A single crossing spans no full cycle, so fewer than two give 0.
    if (crossings < 2) return 0.0;
    return double(crossings - 1) * audio.sampleRate / double(last - first);
}

// A frame counts as quiet only if every channel's magnitude is below threshold. The longest run of
// quiet frames is returned in seconds; e.g. 2205 frames at 44100 Hz is 0.05 s.
double LongestNearSilence(const DecodedAudio& audio, double startSecond, double lengthSeconds,
                          float threshold) {
    if (audio.channels <= 0 || audio.sampleRate <= 0) return 0.0;
    const int64_t begin = std::max<int64_t>(0, int64_t(startSecond * audio.sampleRate));
    const int64_t end =
        std::min<int64_t>(audio.frames(), begin + int64_t(lengthSeconds * audio.sampleRate));
    int64_t longest = 0, run = 0;
    for (int64_t i = begin; i < end; ++i) {
        bool quiet = true;
        for (int c = 0; c < audio.channels; ++c)
            if (std::fabs(audio.samples[size_t(i * audio.channels + c)]) >= threshold)
                quiet = false;
        run = quiet ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return double(longest) / audio.sampleRate;
}

}  // namespace testsupport
