#include "CarriedTags.h"

#include "CopiedTags.h"

namespace {

// Picture formats an ID3v2 APIC frame names with a MIME type; FFmpeg's MP3
// writer refuses any other.
bool Id3v2CanHold(AVCodecID codec) {
    switch (codec) {
        case AV_CODEC_ID_MJPEG:
        case AV_CODEC_ID_PNG:
        case AV_CODEC_ID_GIF:
        case AV_CODEC_ID_BMP:
        case AV_CODEC_ID_TIFF:
            return true;
        default:
            return false;
    }
}

}  // namespace

const AVStream* CarriedPicture(const TagSource& source) {
    if (source.format == nullptr) return nullptr;
    for (unsigned i = 0; i < source.format->nb_streams; ++i) {
        const AVStream* stream = source.format->streams[i];
        // A damaged picture whose size could not be read would make the
        // writer refuse the whole file; it is left out.
        const AVCodecParameters* picture = stream->codecpar;
        if ((stream->disposition & AV_DISPOSITION_ATTACHED_PIC) && stream->attached_pic.size > 0 &&
            Id3v2CanHold(picture->codec_id) && picture->width > 0 && picture->height > 0)
            return stream;
    }
    return nullptr;
}

bool HasCarriedTags(const TagSource& source) {
    if (source.format == nullptr) return false;
    if (CarriedPicture(source) != nullptr) return true;
    AVDictionary* tags = nullptr;
    CopyUsualTags(source.format, source.audio, &tags);
    const bool any = av_dict_count(tags) > 0;
    av_dict_free(&tags);
    return any;
}
