#include "MpegAudioSniff.h"

#include <array>
#include <cstdint>

#include "FrameHeader.h"
#include "Tags.h"

namespace {

// Frames that must follow each other (fewer when the file ends cleanly
// after them) before the file counts as MPEG audio.
constexpr int kChainedFrames = 4;
constexpr int kFewestFrames = 2;

// The longest free-format frame there can be: Layer III at 640 kbit/s and
// 32 kHz, with padding.
constexpr uint64_t kLongestFreeFrame = 2881;

bool SameFormat(const mp3::FrameHeader& a, const mp3::FrameHeader& b) {
    return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate &&
           a.channels == b.channels;
}

}  // namespace

bool LooksLikeMpegAudio(mp3::ByteSource& source) {
    uint64_t offset = mp3::LeadingId3v2Size(source);
    const uint64_t end = mp3::EndTagsStart(source, offset);
    std::optional<mp3::FrameHeader> first;
    int chained = 0;
    while (chained < kChainedFrames) {
        if (offset == end) return chained >= kFewestFrames;
        std::array<uint8_t, 4> bytes{};
        if (source.ReadAt(offset, bytes.data(), bytes.size()) != bytes.size()) return false;
        const std::optional<mp3::FrameHeader> header = mp3::ParseFrameHeader(bytes.data());
        if (!header || header->freeFormat() || header->length <= 0) return false;
        if (first && !SameFormat(*first, *header)) return false;
        if (!first) first = header;
        offset += uint64_t(header->length);
        if (offset > end) return false;
        ++chained;
    }
    return true;
}

bool LooksLikeFreeFormatMpegAudio(mp3::ByteSource& source) {
    const uint64_t start = mp3::LeadingId3v2Size(source);
    std::array<uint8_t, 4> bytes{};
    if (source.ReadAt(start, bytes.data(), bytes.size()) != bytes.size()) return false;
    const std::optional<mp3::FrameHeader> first = mp3::ParseFrameHeader(bytes.data());
    if (!first || !first->freeFormat()) return false;
    // The next header of the same stream, also free format, within one
    // frame's reach.
    std::array<uint8_t, kLongestFreeFrame + 4> window{};
    const size_t got = source.ReadAt(start + 4, window.data(), window.size());
    for (size_t at = 0; at + 4 <= got; ++at) {
        const std::optional<mp3::FrameHeader> next = mp3::ParseFrameHeader(window.data() + at);
        if (next && next->freeFormat() &&
            (next->bits & mp3::kSameStreamMask) == (first->bits & mp3::kSameStreamMask))
            return true;
    }
    return false;
}
