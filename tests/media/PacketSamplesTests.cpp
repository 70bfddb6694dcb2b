#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PacketSamples.h"

namespace {

struct PacketCase {
    const char* name;
    AVCodecID codec;
    std::vector<uint8_t> bytes;
    int64_t samples;  // -1: left to FFmpeg's count
};

// The ALAC setup atom of a stream with 4096-sample frames.
const std::vector<uint8_t> kAlacAtom = {0, 0, 0,    36, 'a', 'l', 'a', 'c', 0, 0, 0,    0,
                                        0, 0, 0x10, 0,  16,  40,  10,  14,  2, 0, 0xFF, 0xFF,
                                        0, 0, 0,    0,  0,   0,   0,   0,   0, 0, 0xAC, 0x44};

const PacketCase kCases[] = {
    // Opus: configuration in the top five bits, frame count code in the low two.
    {"OpusCelt20msOneFrame", AV_CODEC_ID_OPUS, {31 << 3, 0x55}, 960},
    {"OpusSilk60msTwoFrames", AV_CODEC_ID_OPUS, {(3 << 3) | 1, 0x55}, 5760},
    {"OpusHybrid10msTwoFramesOfTwoSizes", AV_CODEC_ID_OPUS, {(12 << 3) | 2, 1, 0x55}, 960},
    {"OpusCelt2_5msFiveFrames", AV_CODEC_ID_OPUS, {(16 << 3) | 3, 5, 0x55}, 600},
    {"OpusCodeThreeWithoutCount", AV_CODEC_ID_OPUS, {(16 << 3) | 3}, -1},
    // ALAC: "has size" (bit 19) and the count in bits 23 to 54.
    {"AlacFullFrame", AV_CODEC_ID_ALAC, {0x20, 0x00, 0x04, 0x00, 0x02, 0x0D, 0x0C}, 4096},
    {"AlacShortLastFrame", AV_CODEC_ID_ALAC, {0x20, 0x00, 0x14, 0x00, 0x00, 0x02, 0x20}, 272},
    {"AlacCountBeyondTheFrameLength", AV_CODEC_ID_ALAC, {0x20, 0x00, 0x15, 0, 0, 0, 0}, -1},
    // AMR: a header byte per frame (type in bits 3 to 6), then its payload.
    {"AmrNbSpeechFrame", AV_CODEC_ID_AMR_NB, std::vector<uint8_t>(32, 7 << 3), 160},
    {"AmrNbNoDataFrame", AV_CODEC_ID_AMR_NB, {15 << 3}, 0},
    {"AmrNbSpeechComfortNoiseSpeech", AV_CODEC_ID_AMR_NB,
     [] {
         std::vector<uint8_t> frames(13, 0);  // type 0: 12 payload bytes
         frames.push_back(8 << 3);            // comfort noise: 5 bytes
         frames.insert(frames.end(), 5, 0);
         frames.push_back(0);
         frames.insert(frames.end(), 12, 0);
         return frames;
     }(),
     320},
    {"AmrWbComfortNoise", AV_CODEC_ID_AMR_WB, {9 << 3, 1, 2, 3, 4, 5}, 0},
    // MPEG audio: bytes that start with no frame header decode to nothing.
    {"Mp3Frame", AV_CODEC_ID_MP3, {0xFF, 0xFB, 0x90, 0x64, 0, 0}, -1},
    {"Mp3JunkBeforeAFrame", AV_CODEC_ID_MP3, {0x03, 0x0A, 0x11, 0x18, 0xFF, 0xFB, 0x90, 0x64}, 0},
    {"Mp3TrailingId3Tag", AV_CODEC_ID_MP3, {'I', 'D', '3', 4, 0, 0x10, 0, 0, 0, 0}, 0},
    {"OtherCodec", AV_CODEC_ID_AAC, {0x21, 0x10}, -1},
};

class PacketSamplesTest : public ::testing::TestWithParam<PacketCase> {};

TEST_P(PacketSamplesTest, CountsWhatTheDecoderGives) {
    const PacketCase& c = GetParam();
    AVCodecParameters codec{};
    codec.codec_id = c.codec;
    std::vector<uint8_t> atom = kAlacAtom;
    if (c.codec == AV_CODEC_ID_ALAC) {
        codec.extradata = atom.data();
        codec.extradata_size = int(atom.size());
    }
    std::vector<uint8_t> bytes = c.bytes;
    AVPacket packet{};
    packet.data = bytes.data();
    packet.size = int(bytes.size());
    EXPECT_EQ(PacketSamples(&codec, &packet), c.samples);
}

INSTANTIATE_TEST_SUITE_P(Packets, PacketSamplesTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
