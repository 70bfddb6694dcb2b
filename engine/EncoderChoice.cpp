/*
 * Turns a job's numeric codec id into an FFmpeg encoder and fits the job's wishes to what that
 * encoder accepts. FindEncoderForId resolves the id through a fixed table, trying the encoder name
 * first and the codec name second. SupportedRateFor and ChooseSampleFormat pick, from the
 * encoder's own lists, the rate and sample format nearest the input. Mp3SettingsProblem checks
 * rate, channels and bit rate against the MPEG tables and words the refusal. The functions share
 * no state and may be called in any order.
 */
#include "EncoderChoice.h"

#include <algorithm>
#include <iterator>

namespace {

// The codec ids a job may carry and the codec names they stand for; ids are
// those of the older FFmpeg the job numbers come from, so they are matched by
// name rather than by today's numbers.
struct EncoderEntry {
    int32_t id;
    const char* codecName;
    const char* encoderName;  // a preferred encoder, or null for the codec's default
};

// Each id appears once, so the first match in the scan below is the only one.
constexpr EncoderEntry kEncoders[] = {
    {0x15001, "mp3", "libmp3lame"},   {0x15000, "mp2", nullptr},
    {0x15002, "aac", nullptr},        {0x15003, "ac3", nullptr},
    {0x15005, "vorbis", "libvorbis"}, {0x15007, "wmav1", nullptr},
    {0x15008, "wmav2", nullptr},      {0x1500E, "flac", nullptr},
    {0x15023, "ape", nullptr},  // decode-only codec: no encoder, so the entry fails
    {0x12000, "amr_nb", nullptr},     {0x10000, "pcm_s16le", nullptr},
    {0x10001, "pcm_s16be", nullptr},  {0x10004, "pcm_s8", nullptr},
    {0x10005, "pcm_u8", nullptr},     {0x10006, "pcm_mulaw", nullptr},
    {0x10007, "pcm_alaw", nullptr},
};

}  // namespace

const AVCodec* FindEncoderForId(int32_t codecId) {
    for (const auto& entry : kEncoders) {
        if (entry.id != codecId) continue;
        if (entry.encoderName != nullptr) {
            if (const AVCodec* preferred = avcodec_find_encoder_by_name(entry.encoderName))
                return preferred;
            // When LAME is missing, an MP3 job gets no encoder instead of falling back to the
            // codec's default one.
            if (codecId == kCodecIdMp3) return nullptr;
        }
        const AVCodecDescriptor* descriptor = avcodec_descriptor_get_by_name(entry.codecName);
        // The name is mapped to this build's codec id, so the table's numbers never reach
        // avcodec_find_encoder.
        return descriptor != nullptr ? avcodec_find_encoder(descriptor->id) : nullptr;
    }
    return nullptr;
}

int SupportedRateFor(const AVCodec* encoder, int rate) {
    if (encoder->supported_samplerates == nullptr) return rate;
    // For supported rates 22050, 44100 and 48000: asked 32000, the lowest at or above is 44100;
    // asked 96000, none is, and the highest, 48000, is returned.
    int above = 0, highest = 0;
    for (const int* r = encoder->supported_samplerates; *r != 0; ++r) {
        if (*r >= rate && (above == 0 || *r < above)) above = *r;
        highest = std::max(highest, *r);
    }
    return above != 0 ? above : highest;
}

std::string Mp3SettingsProblem(const EncoderSettings& settings) {
    // MPEG-1 rates take one set of bit rates, MPEG-2 and 2.5 rates another.
    static const int kRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    static const int kMpeg1Kbps[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int kMpeg2Kbps[] = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    const auto list = [](const auto& values, const char* unit) {
        std::string text;
        for (const int v : values) text += (text.empty() ? "" : ", ") + std::to_string(v) + unit;
        return text;
    };
    if (std::find(std::begin(kRates), std::end(kRates), settings.sampleRate) == std::end(kRates))
        return "the MP3 encoder cannot make " + std::to_string(settings.sampleRate) +
               " Hz; it makes " + list(kRates, " Hz");
    if (settings.channels != 1 && settings.channels != 2)
        return "the MP3 encoder cannot make " + std::to_string(settings.channels) +
               " channels; it makes 1 or 2";
    // 32000 Hz and up take the MPEG-1 list, so 22050 Hz at 192 kbps is refused, 192 being only in
    // that list.
    const bool mpeg1 = settings.sampleRate >= 32000;
    const auto& kbps = mpeg1 ? kMpeg1Kbps : kMpeg2Kbps;
    // A bit rate that is not a whole number of kilobits is refused even when it is close to a
    // listed value.
    if (settings.bitRate % 1000 != 0 ||
        std::find(std::begin(kbps), std::end(kbps), settings.bitRate / 1000) == std::end(kbps))
        return "the MP3 encoder cannot make " + std::to_string(settings.bitRate / 1000) + "k at " +
               std::to_string(settings.sampleRate) + " Hz; it makes " + list(kbps, "k") + " there";
    return {};
}

AVSampleFormat ChooseSampleFormat(const AVCodec* encoder, AVSampleFormat decoderFormat) {
    if (encoder->sample_fmts == nullptr) return decoderFormat;
    // With an S16 decoder and an encoder taking only S16P, the planar twin matches, so the sample
    // width is kept.
    const AVSampleFormat wanted[] = {decoderFormat, av_get_planar_sample_fmt(decoderFormat),
                                     av_get_packed_sample_fmt(decoderFormat)};
    for (AVSampleFormat format : wanted) {
        for (const AVSampleFormat* f = encoder->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
            if (*f == format) return format;
    }
    // When no form of the decoder's format fits, FLTP is preferred, else the encoder's first
    // listed format.
    for (const AVSampleFormat* f = encoder->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == AV_SAMPLE_FMT_FLTP) return *f;
    return encoder->sample_fmts[0];
}
