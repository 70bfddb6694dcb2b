#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace mp3 {

// One MPEG audio frame header (MPEG-1, 2 or 2.5; Layer I, II or III), read
// from its four bytes.
struct FrameHeader {
    uint32_t bits = 0;  // the four header bytes, big-endian
    int version = 0;    // 1 = MPEG-1, 2 = MPEG-2, 25 = MPEG-2.5
    int layer = 0;      // 1, 2 or 3
    int bitRateIndex = 0;
    int bitRate = 0;  // bit/s; 0 for a free-format frame
    int sampleRate = 0;
    int channelMode = 0;  // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
    int channels = 0;
    bool padding = false;
    bool crcProtected = false;  // a 16-bit CRC follows the header
    int samplesPerFrame = 0;
    int length = 0;  // bytes, header included; 0 for a free-format frame

    bool freeFormat() const { return bitRateIndex == 0; }
    bool lowSamplingFrequency() const { return version != 1; }
    // Layer III: granules per frame (2 for MPEG-1, 1 for MPEG-2 and 2.5).
    int granules() const { return version == 1 ? 2 : 1; }
    // Layer III: bytes of side information after the header (and its CRC).
    int sideInfoSize() const;
    // Layer III: where the side information starts in the frame.
    int sideInfoOffset() const { return crcProtected ? 6 : 4; }
    // Layer III: bytes of this frame's slot for main data (the part after
    // the side information).
    int mainDataSlot() const { return length - sideInfoOffset() - sideInfoSize(); }
};

// Parses four bytes as a frame header; nullopt when they are not one (no
// sync, reserved version, layer, bit rate or sample rate). A free-format
// header parses, with bitRate and length 0.
std::optional<FrameHeader> ParseFrameHeader(const uint8_t* bytes);

// Frame length in bytes for a header's layer, version and rate at the given
// bit rate index and padding; 0 for index 0 or 15.
int FrameLength(const FrameHeader& header, int bitRateIndex, bool padding);

// Layer III: the 9-bit (MPEG-1) or 8-bit (MPEG-2 and 2.5) main_data_begin of
// a whole frame: how many bytes before this frame's slot its main data
// starts, in the bytes of earlier frames' slots.
int MainDataBegin(const uint8_t* frame, const FrameHeader& header);

// Bits of a header that every frame of one stream shares: sync, version,
// layer and sample rate (the channel count is compared on its own: stereo
// and joint stereo frames may alternate).
constexpr uint32_t kSameStreamMask = 0xFFFE0C00u;

const char* VersionName(int version);

}  // namespace mp3
