#include "EncoderChoice.h"

#include <cstdlib>

namespace {

// The codec ids a job may carry and the codec names they stand for; ids are
// those of the older FFmpeg the job numbers come from, so they are matched by
// name rather than by today's numbers.
struct EncoderEntry {
    int32_t id;
    const char* codecName;
    const char* encoderName;  // a preferred encoder, or null for the codec's default
};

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
            if (codecId == kCodecIdMp3) return nullptr;
        }
        const AVCodecDescriptor* descriptor = avcodec_descriptor_get_by_name(entry.codecName);
        return descriptor != nullptr ? avcodec_find_encoder(descriptor->id) : nullptr;
    }
    return nullptr;
}

int NearestSupportedRate(const AVCodec* encoder, int rate) {
    if (encoder->supported_samplerates == nullptr) return rate;
    int best = encoder->supported_samplerates[0];
    for (const int* r = encoder->supported_samplerates; *r != 0; ++r) {
        if (std::abs(*r - rate) < std::abs(best - rate)) best = *r;
    }
    return best;
}

AVSampleFormat ChooseSampleFormat(const AVCodec* encoder, AVSampleFormat decoderFormat) {
    if (encoder->sample_fmts == nullptr) return decoderFormat;
    const AVSampleFormat wanted[] = {decoderFormat, av_get_planar_sample_fmt(decoderFormat),
                                     av_get_packed_sample_fmt(decoderFormat)};
    for (AVSampleFormat format : wanted) {
        for (const AVSampleFormat* f = encoder->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
            if (*f == format) return format;
    }
    for (const AVSampleFormat* f = encoder->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == AV_SAMPLE_FMT_FLTP) return *f;
    return encoder->sample_fmts[0];
}
