#include "CopiedTags.h"

namespace {

// The tags an output takes over from its input, by their FFmpeg names.
constexpr const char* kCopiedTags[] = {"title", "artist", "copyright", "comment",
                                       "album", "date",   "track",     "genre"};

}  // namespace

void CopyUsualTags(const AVFormatContext* input, const AVStream* inputAudio, AVDictionary** into) {
    for (const char* key : kCopiedTags) {
        const AVDictionaryEntry* tag = av_dict_get(input->metadata, key, nullptr, 0);
        if (tag == nullptr && inputAudio != nullptr)
            tag = av_dict_get(inputAudio->metadata, key, nullptr, 0);
        if (tag != nullptr) av_dict_set(into, key, tag->value, 0);
    }
}
