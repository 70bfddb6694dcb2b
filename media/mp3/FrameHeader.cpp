/*
 * Turns the four bytes of an MPEG audio frame header into a FrameHeader and works out the frame's
 * byte length from the bit-rate and sample-rate tables. ParseFrameHeader first rejects reserved
 * fields, then fills the header and passes its own bit rate index to FrameLength. MainDataBegin
 * reads the Layer III side information that follows the header.
 */
#include "FrameHeader.h"

namespace mp3 {
namespace {

// kbit/s by [MPEG-1 or not][layer - 1][index].
constexpr int kBitRates[2][3][16] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}}};

// Indexed by the header's two rate bits. MPEG-2 halves these rates and MPEG-2.5 quarters them, so
// index 0 of MPEG-2.5 gives 11025 Hz.
constexpr int kMpeg1Rates[3] = {44100, 48000, 32000};

}  // namespace

int FrameHeader::sideInfoSize() const {
    const bool mono = channels == 1;
    return version == 1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
}

int FrameLength(const FrameHeader& header, int bitRateIndex, bool padding) {
    // Index 0 (free format) and 15 have no entry in the table, so they give length 0.
    if (bitRateIndex <= 0 || bitRateIndex >= 15 || header.sampleRate <= 0) return 0;
    const int bitRate =
        kBitRates[header.version == 1 ? 0 : 1][header.layer - 1][bitRateIndex] * 1000;
    if (header.layer == 1) return (12 * bitRate / header.sampleRate + (padding ? 1 : 0)) * 4;
    // For MPEG-1 at 128 kbit/s and 44100 Hz: 1152/8 × 128000 / 44100 = 417 after integer division,
    // or 418 with padding.
    return header.samplesPerFrame / 8 * bitRate / header.sampleRate + (padding ? 1 : 0);
}

std::optional<FrameHeader> ParseFrameHeader(const uint8_t* p) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return std::nullopt;
    const int versionBits = (p[1] >> 3) & 3;
    const int layerBits = (p[1] >> 1) & 3;
    const int bitRateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    // These are the reserved values of version, layer, bit rate and sample rate.
    if (versionBits == 1 || layerBits == 0 || bitRateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    FrameHeader h;
    h.bits = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    h.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    h.layer = 4 - layerBits;
    // A protection bit of 0 means a 16-bit CRC follows the header.
    h.crcProtected = (p[1] & 1) == 0;
    h.bitRateIndex = bitRateIndex;
    h.bitRate = kBitRates[h.version == 1 ? 0 : 1][h.layer - 1][bitRateIndex] * 1000;
    h.sampleRate = kMpeg1Rates[rateIndex] / (h.version == 1 ? 1 : h.version == 2 ? 2 : 4);
    h.padding = (p[2] >> 1) & 1;
    h.channelMode = p[3] >> 6;
    h.channels = h.channelMode == 3 ? 1 : 2;
    h.samplesPerFrame = h.layer == 1 ? 384 : (h.layer == 3 && h.version != 1) ? 576 : 1152;
    h.length = FrameLength(h, bitRateIndex, h.padding);
    return h;
}

int MainDataBegin(const uint8_t* frame, const FrameHeader& header) {
    const uint8_t* side = frame + header.sideInfoOffset();
    // The frame must hold at least sideInfoOffset()+2 bytes. MPEG-1 takes the 9-bit value from all
    // of side[0] plus the top bit of side[1].
    if (header.version == 1) return (int(side[0]) << 1) | (side[1] >> 7);
    return side[0];
}

const char* VersionName(int version) {
    return version == 1 ? "MPEG-1" : version == 2 ? "MPEG-2" : "MPEG-2.5";
}

}  // namespace mp3
