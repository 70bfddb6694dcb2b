#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ByteSource.h"
#include "FrameHeader.h"
#include "XingTag.h"

namespace mp3 {

// One audio frame of a scanned stream.
struct FrameRecord {
    uint64_t offset = 0;  // in the file
    uint32_t header = 0;  // the four header bytes
    uint16_t length = 0;
    uint16_t mainDataBegin = 0;  // Layer III only
    uint16_t mainDataSlot = 0;   // Layer III: bytes after the side information
    uint16_t crcBefore = 0;      // CRC-16 of the audio frames before it, one after the other
};

// What a stream of MPEG audio frames holds, read from the headers alone.
struct FrameScan {
    uint64_t fileSize = 0;
    uint64_t id3v2Bytes = 0;           // tags in front
    uint64_t audioEnd = 0;             // where the end tags begin (fileSize without any)
    std::optional<FrameHeader> first;  // the first frame, tag frame or audio
    uint64_t firstOffset = 0;
    // The first frame holds a Xing/Info tag (or a VBRI one): it is not audio.
    std::optional<XingTag> tag;
    bool vbri = false;
    uint32_t tagFrameLength = 0;
    std::vector<FrameRecord> frames;  // the audio frames, in order
    uint16_t framesCrc = 0;           // CRC-16 of all audio frames, one after the other
    uint64_t audioBytes = 0;          // of the audio frames and the tag frame
    uint64_t strayBytes = 0;          // bytes after the first frame that belong to no frame
    uint64_t firstStrayOffset = 0;
    bool freeFormat = false;   // a free-format frame was met (it has no length to skip)
    bool mixedFormat = false;  // a frame differs in version, layer, rate or channels
    bool varyingBitRate = false;
    std::string readError;  // a read of the file failed (the scan stopped there)

    // Frames follow each other from the first to the end tags with nothing
    // else in between, and agree on their format.
    bool Clean() const {
        return first && strayBytes == 0 && !freeFormat && !mixedFormat && readError.empty();
    }
};

// The CRC-16 of audio frames [first, end) of `scan`, one after the other.
uint16_t FramesCrc(const FrameScan& scan, size_t first, size_t end);

// Scans the frames between the leading ID3v2 tags and the end tags. A byte
// that starts no frame is counted as stray and the scan moves on by one byte
// until frames follow again. Layer III frames keep their main_data_begin.
// The frames' CRC is taken on the way, as every byte of them passes by once:
// a music CRC and the CRC of any run of frames then cost no second reading.
FrameScan ScanFrames(ByteSource& source);

}  // namespace mp3
