#include "FrameScanner.h"

#include <algorithm>
#include <cstring>

#include "Crc16.h"
#include "Tags.h"

namespace mp3 {
namespace {

// The header, a CRC and the longest side information.
constexpr size_t kFrontBytes = 4 + 2 + 32;

// No real stream has this many bytes without a frame: past them the rest of
// the file is junk (a file of gigabytes of zeros after a few seconds of
// audio), counted as stray without being read.
constexpr uint64_t kLongestJunk = uint64_t(64) << 20;

// Bytes from the start of `front` that cannot start a frame: up to the next
// 0xFF, the first byte of every frame header.
size_t BytesBeforeSync(const uint8_t* front, size_t count) {
    if (count == 0 || front[0] == 0xFF) return 1;
    const void* sync = std::memchr(front + 1, 0xFF, count - 1);
    return sync != nullptr ? size_t(static_cast<const uint8_t*>(sync) - front) : count;
}

void CountStray(FrameScan& scan, uint64_t at, uint64_t count) {
    if (!scan.first) return;
    if (scan.strayBytes == 0) scan.firstStrayOffset = at;
    scan.strayBytes += count;
}

// Reads the first frame whole and notes its tag, if it holds one.
bool ReadTagFrame(ByteSource& source, FrameScan& scan, uint64_t at, const FrameHeader& header) {
    std::vector<uint8_t> frame(size_t(header.length));
    if (source.ReadAt(at, frame.data(), frame.size()) != frame.size()) return false;
    scan.tag = ReadXingTag(frame.data(), header);
    scan.vbri = !scan.tag && HasVbriTag(frame.data(), header);
    return scan.tag || scan.vbri;
}

}  // namespace

FrameScan ScanFrames(ByteSource& source) {
    FrameScan scan;
    scan.fileSize = source.size();
    scan.id3v2Bytes = LeadingId3v2Size(source);
    scan.audioEnd = EndTagsStart(source, scan.id3v2Bytes);
    uint64_t at = scan.id3v2Bytes;
    uint8_t front[kFrontBytes];
    int firstBitRateIndex = -1;
    uint64_t lastFrameEnd = at;
    std::vector<uint8_t> frameBytes;
    uint16_t crc = 0;
    while (at + 4 <= scan.audioEnd) {
        if (at - lastFrameEnd > kLongestJunk) {
            CountStray(scan, at, scan.audioEnd - at);
            at = scan.audioEnd;
            break;
        }
        const size_t got = source.ReadAt(at, front, kFrontBytes);
        if (got < 4) {
            scan.readError = "read failed";
            break;
        }
        const auto header = ParseFrameHeader(front);
        if (header && header->freeFormat()) {
            scan.freeFormat = true;
            CountStray(scan, at, 1);
            ++at;
            continue;
        }
        if (!header || at + uint64_t(header->length) > scan.audioEnd ||
            (header->layer == 3 && got < size_t(header->sideInfoOffset() + 2))) {
            const size_t skipped = header ? 1 : BytesBeforeSync(front, got);
            CountStray(scan, at, skipped);
            at += skipped;
            continue;
        }
        if (!scan.first) {
            scan.first = header;
            scan.firstOffset = at;
            if (header->layer == 3 && ReadTagFrame(source, scan, at, *header)) {
                scan.tagFrameLength = uint32_t(header->length);
                scan.audioBytes += uint64_t(header->length);
                at += uint64_t(header->length);
                continue;
            }
        } else if ((header->bits & kSameStreamMask) != (scan.first->bits & kSameStreamMask) ||
                   header->channels != scan.first->channels) {
            scan.mixedFormat = true;
        }
        if (firstBitRateIndex < 0) firstBitRateIndex = header->bitRateIndex;
        if (header->bitRateIndex != firstBitRateIndex) scan.varyingBitRate = true;
        frameBytes.resize(size_t(header->length));
        if (source.ReadAt(at, frameBytes.data(), frameBytes.size()) != frameBytes.size()) {
            scan.readError = "read failed";
            break;
        }
        FrameRecord record;
        record.crcBefore = crc;
        crc = Crc16(frameBytes.data(), frameBytes.size(), crc);
        record.offset = at;
        record.header = header->bits;
        record.length = uint16_t(header->length);
        if (header->layer == 3) {
            record.mainDataBegin = uint16_t(MainDataBegin(front, *header));
            record.mainDataSlot = uint16_t(std::max(0, header->mainDataSlot()));
        }
        scan.frames.push_back(record);
        scan.audioBytes += uint64_t(header->length);
        at += uint64_t(header->length);
        lastFrameEnd = at;
    }
    // A frame cut short at the end of the audio counts as stray bytes.
    if (at < scan.audioEnd && scan.first) CountStray(scan, at, scan.audioEnd - at);
    scan.framesCrc = crc;
    return scan;
}

uint16_t FramesCrc(const FrameScan& scan, size_t first, size_t end) {
    if (first >= end || end > scan.frames.size()) return 0;
    const uint16_t upToEnd = end < scan.frames.size() ? scan.frames[end].crcBefore : scan.framesCrc;
    const uint64_t endOffset = scan.frames[end - 1].offset + scan.frames[end - 1].length;
    // Bytes between frames are in no CRC here, so the run's length counts
    // frames alone.
    uint64_t bytes = endOffset - scan.frames[first].offset;
    if (scan.strayBytes > 0) {
        bytes = 0;
        for (size_t i = first; i < end; ++i) bytes += scan.frames[i].length;
    }
    // upToEnd = Combine(before, run, bytes), and Combine is linear: carrying
    // `before` over the run's length and taking it off leaves the run's CRC.
    return uint16_t(upToEnd ^ Crc16Combine(scan.frames[first].crcBefore, 0, bytes));
}

}  // namespace mp3
