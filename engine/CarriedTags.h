#pragma once

#include "FFmpegPtr.h"

// What an MP3 output takes over from an input besides its audio: the usual
// text tags and a cover picture, both written into the output's ID3v2 tag.

// An opened input whose tags an output takes; `audio` is its chosen audio
// stream (some containers, such as Ogg, keep their tags there).
struct TagSource {
    const AVFormatContext* format = nullptr;
    const AVStream* audio = nullptr;
};

// The picture attached to `source` (an ID3v2 APIC frame, a FLAC picture
// block, an MP4 cover), or null when it has none an ID3v2 tag can hold.
const AVStream* CarriedPicture(const TagSource& source);

// True when `source` has one of the usual text tags (CopyUsualTags) or a
// picture to carry.
bool HasCarriedTags(const TagSource& source);
