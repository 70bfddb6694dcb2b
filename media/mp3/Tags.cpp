/*
 * Finds where the audio of a file lies between its tags. LeadingId3v2Size walks ID3v2 headers from
 * offset 0, one after another. EndTagsStart peels tags off the end one at a time through
 * TagEndingAt, which tries ID3v1, APEv2, Lyrics3 v2 and Lyrics3 v1 in that order. Every read goes
 * through ByteSource::ReadAt, and a short read counts as no match.
 */
#include "Tags.h"

#include <cstdlib>
#include <cstring>

namespace mp3 {
namespace {

bool BytesAre(ByteSource& source, uint64_t offset, const char* text) {
    const size_t size = std::strlen(text);
    // Holds at most 16 bytes, so `text` must not be longer; the longest one passed, "LYRICSBEGIN",
    // has 11.
    uint8_t buffer[16] = {};
    return source.ReadAt(offset, buffer, size) == size && std::memcmp(buffer, text, size) == 0;
}

uint32_t LittleEndian32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Size of the tag that ends at `end`, 0 when none does.
uint64_t TagEndingAt(ByteSource& source, uint64_t end, uint64_t notBefore) {
    // Callers keep notBefore <= end (EndTagsStart checks it), and each size check below uses
    // `room` so that a tag never reaches before notBefore.
    const uint64_t room = end - notBefore;
    if (room >= 128 && BytesAre(source, end - 128, "TAG")) return 128;
    if (room >= 32 && BytesAre(source, end - 32, "APETAGEX")) {
        uint8_t footer[32];
        if (source.ReadAt(end - 32, footer, 32) != 32) return 0;
        // Bit 7 of byte 23 adds a 32-byte header in front of the items; for example size 100 with
        // a header gives 132 bytes.
        const uint64_t size = LittleEndian32(footer + 12);  // items and footer
        const bool hasHeader = footer[23] & 0x80;
        const uint64_t total = size + (hasHeader ? 32 : 0);
        // A total under 32 cannot even hold the footer that was just read.
        return total >= 32 && total <= room ? total : 0;
    }
    // Lyrics3 v2: "LYRICSBEGIN" ... six digits of size, then "LYRICS200".
    if (room >= 15 + 11 && BytesAre(source, end - 9, "LYRICS200")) {
        // Seven characters with a zero at the end, so strtoull stops after the six size digits.
        char digits[7] = {};
        if (source.ReadAt(end - 15, reinterpret_cast<uint8_t*>(digits), 6) != 6) return 0;
        char* stop = nullptr;
        const uint64_t size = std::strtoull(digits, &stop, 10);
        // The six digits and "LYRICS200" are 15 bytes that the size does not count; for example
        // "000100" gives 115, with "LYRICSBEGIN" expected at end - 115.
        const uint64_t total = size + 15;
        if (stop == digits + 6 && total <= room && BytesAre(source, end - total, "LYRICSBEGIN"))
            return total;
    }
    // Lyrics3 v1: "LYRICSBEGIN" within 5100 bytes before "LYRICSEND".
    if (room >= 20 && BytesAre(source, end - 9, "LYRICSEND")) {
        // 20 is "LYRICSBEGIN" plus "LYRICSEND"; the scan never goes below notBefore or more than
        // 5120 bytes before the end.
        const uint64_t lowest = end - std::min<uint64_t>(room, 5100 + 20);
        // `at + 1 > lowest` is `at >= lowest`, and the break at 0 keeps the unsigned index from
        // wrapping.
        for (uint64_t at = end - 20; at + 1 > lowest; --at) {
            if (BytesAre(source, at, "LYRICSBEGIN")) return end - at;
            if (at == 0) break;
        }
    }
    return 0;
}

}  // namespace

uint64_t LeadingId3v2Size(ByteSource& source) {
    const uint64_t size = source.size();
    uint64_t at = 0;
    uint8_t header[10];
    while (at + 10 <= size && source.ReadAt(at, header, 10) == 10 &&
           std::memcmp(header, "ID3", 3) == 0) {
        // The ID3v2 size is syncsafe, 7 bits per byte; bytes 00 00 02 01 give 257, so `at` moves
        // by 267, or by 277 with the footer flag.
        const uint64_t body = (uint64_t(header[6] & 0x7F) << 21) |
                              (uint64_t(header[7] & 0x7F) << 14) |
                              (uint64_t(header[8] & 0x7F) << 7) | uint64_t(header[9] & 0x7F);
        const bool footer = header[5] & 0x10;
        at += 10 + body + (footer ? 10 : 0);
    }
    // Sizes that run past the end are cut to the file's size.
    return at < size ? at : size;
}

uint64_t EndTagsStart(ByteSource& source, uint64_t notBefore) {
    uint64_t end = source.size();
    if (notBefore > end) return end;
    // Stops at the first end that no known tag ends at, whatever order the tags were written in.
    for (;;) {
        const uint64_t tag = TagEndingAt(source, end, notBefore);
        if (tag == 0) return end;
        end -= tag;
    }
}

}  // namespace mp3
