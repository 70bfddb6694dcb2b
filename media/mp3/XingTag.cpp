#include "XingTag.h"

#include <algorithm>
#include <cstring>

#include "Crc16.h"

namespace mp3 {
namespace {

constexpr uint32_t kFramesFlag = 1;
constexpr uint32_t kBytesFlag = 2;
constexpr uint32_t kTocFlag = 4;
constexpr uint32_t kQualityFlag = 8;
constexpr int kLameBytes = 36;
constexpr int kLameDelayAt = 21;
constexpr int kLameTagCrcAt = 34;
constexpr int kFixedCrcBytes = 190;
// Tag name, flags, frames, bytes, seek table, quality and the LAME extension.
constexpr int kFullTagBytes = 4 + 4 + 4 + 4 + 100 + 4 + kLameBytes;
// A picture start code with a picture type no H.263 stream has, repeated.
constexpr uint8_t kProbeGuard[] = {0x00, 0x00, 0x80, 0x00, 0x00, 0x00};
constexpr int kProbeGuardSize = int(sizeof kProbeGuard);
constexpr int kProbeGuards = 4;
constexpr int kProbeGuardBytes = kProbeGuards * kProbeGuardSize;

uint32_t Read32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint16_t Read16(const uint8_t* p) {
    return uint16_t((p[0] << 8) | p[1]);
}
void Write32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}
void Write16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

LameExtension ReadLame(const uint8_t* frame, int frameLength, int at) {
    const uint8_t* p = frame + at;
    LameExtension lame;
    lame.encoder.assign(reinterpret_cast<const char*>(p), 9);
    lame.encoder.erase(std::find(lame.encoder.begin(), lame.encoder.end(), '\0'),
                       lame.encoder.end());
    lame.revisionAndMethod = p[9];
    lame.lowpass = p[10];
    lame.peak = Read32(p + 11);
    lame.radioGain = Read16(p + 15);
    lame.audiophileGain = Read16(p + 17);
    lame.flagsAndAth = p[19];
    lame.bitRate = p[20];
    const uint32_t delayPadding = (uint32_t(p[21]) << 16) | (uint32_t(p[22]) << 8) | p[23];
    lame.delay = int(delayPadding >> 12);
    lame.padding = int(delayPadding & 0xFFF);
    lame.misc = p[24];
    lame.mp3Gain = p[25];
    lame.presetAndSurround = Read16(p + 26);
    lame.musicLength = Read32(p + 28);
    lame.musicCrc = Read16(p + 32);
    lame.tagCrc = Read16(p + kLameTagCrcAt);
    lame.tagCrcValid = Crc16(frame, size_t(at + kLameTagCrcAt)) == lame.tagCrc;
    // Some writers take the first 190 bytes whatever the layout (the CRC
    // field itself still zero): the same bytes for MPEG-1 stereo, more for
    // a smaller side information.
    if (!lame.tagCrcValid && at + kLameTagCrcAt < kFixedCrcBytes && frameLength >= kFixedCrcBytes) {
        std::array<uint8_t, kFixedCrcBytes> copy;
        std::memcpy(copy.data(), frame, copy.size());
        copy[size_t(at + kLameTagCrcAt)] = copy[size_t(at + kLameTagCrcAt + 1)] = 0;
        lame.tagCrcValid = Crc16(copy.data(), copy.size()) == lame.tagCrc;
    }
    return lame;
}

void WriteLame(uint8_t* frame, int at, const LameExtension& lame) {
    uint8_t* p = frame + at;
    std::memcpy(p, lame.encoder.data(), std::min<size_t>(lame.encoder.size(), 9));
    p[9] = lame.revisionAndMethod;
    p[10] = lame.lowpass;
    Write32(p + 11, lame.peak);
    Write16(p + 15, lame.radioGain);
    Write16(p + 17, lame.audiophileGain);
    p[19] = lame.flagsAndAth;
    p[20] = lame.bitRate;
    const uint32_t delayPadding = (uint32_t(std::clamp(lame.delay, 0, 4095)) << 12) |
                                  uint32_t(std::clamp(lame.padding, 0, 4095));
    p[21] = uint8_t(delayPadding >> 16);
    p[22] = uint8_t(delayPadding >> 8);
    p[23] = uint8_t(delayPadding);
    p[24] = lame.misc;
    p[25] = lame.mp3Gain;
    Write16(p + 26, lame.presetAndSurround);
    Write32(p + 28, lame.musicLength);
    Write16(p + 32, lame.musicCrc);
}

}  // namespace

bool LameExtension::DelayIsHonoured() const {
    const std::string prefix = encoder.substr(0, 4);
    return prefix == "LAME" || prefix == "Lavf" || prefix == "Lavc";
}

int XingTagOffset(const FrameHeader& header) {
    return 4 + header.sideInfoSize();
}

std::optional<XingTag> ReadXingTag(const uint8_t* frame, const FrameHeader& header) {
    if (header.layer != 3 || header.length <= 0) return std::nullopt;
    const int at = XingTagOffset(header);
    if (at + 8 > header.length) return std::nullopt;
    XingTag tag;
    if (std::memcmp(frame + at, "Info", 4) == 0)
        tag.constantBitRate = true;
    else if (std::memcmp(frame + at, "Xing", 4) != 0)
        return std::nullopt;
    const uint32_t flags = Read32(frame + at + 4);
    int pos = at + 8;
    const auto has = [&](uint32_t flag, int size) {
        if (!(flags & flag) || pos + size > header.length) return false;
        pos += size;
        return true;
    };
    if (has(kFramesFlag, 4)) tag.frames = Read32(frame + pos - 4);
    if (has(kBytesFlag, 4)) tag.bytes = Read32(frame + pos - 4);
    if (has(kTocFlag, 100)) {
        tag.toc.emplace();
        std::memcpy(tag.toc->data(), frame + pos - 100, 100);
    }
    if (has(kQualityFlag, 4)) tag.quality = Read32(frame + pos - 4);
    // An encoder that wrote no extension leaves zeros here.
    if (pos + kLameBytes <= header.length && frame[pos] >= 0x20 && frame[pos] < 0x7F)
        tag.lame = ReadLame(frame, header.length, pos);
    return tag;
}

bool HasVbriTag(const uint8_t* frame, const FrameHeader& header) {
    return header.layer == 3 && header.length >= 4 + 32 + 4 &&
           std::memcmp(frame + 4 + 32, "VBRI", 4) == 0;
}

std::vector<uint8_t> BuildXingFrame(const FrameHeader& audio, const XingTag& tag) {
    const int at = XingTagOffset(audio);
    const int needed = at + kFullTagBytes + kProbeGuardBytes;
    int index = audio.bitRateIndex;
    if (FrameLength(audio, index, false) < needed) {
        index = 1;
        while (index < 15 && FrameLength(audio, index, false) < needed) ++index;
    }
    const int length = FrameLength(audio, index, false);
    if (length < needed) return {};
    std::vector<uint8_t> frame(size_t(length), 0);
    // No CRC, the chosen bit rate, no padding; the rest as in the audio.
    uint32_t bits = audio.bits | 0x00010000u;
    bits = (bits & ~0x0000F000u) | (uint32_t(index) << 12);
    bits &= ~0x00000200u;
    Write32(frame.data(), bits);

    uint8_t* p = frame.data() + at;
    std::memcpy(p, tag.constantBitRate ? "Info" : "Xing", 4);
    Write32(p + 4, kFramesFlag | kBytesFlag | kTocFlag | kQualityFlag);
    Write32(p + 8, tag.frames.value_or(0));
    Write32(p + 12, tag.bytes.value_or(0));
    if (tag.toc) std::memcpy(p + 16, tag.toc->data(), 100);
    Write32(p + 116, tag.quality.value_or(0));
    const int lameAt = at + 120;
    if (tag.lame) WriteLame(frame.data(), lameAt, *tag.lame);
    // The tag CRC covers every byte of the frame before it: the first 190
    // bytes of an MPEG-1 stereo frame.
    Write16(frame.data() + lameAt + kLameTagCrcAt,
            Crc16(frame.data(), size_t(lameAt + kLameTagCrcAt)));
    // FFmpeg's probe is sure of an MP3 only from seven frames in a row; a
    // shorter file can score lower than its H.263 probe, which counts the
    // picture start codes it sees in the audio bytes. Bytes that read as
    // start codes it takes for damaged ones, in the tag frame's free space,
    // make that probe give up; no decoder reads them.
    for (int i = 0; i < kProbeGuards; ++i)
        std::memcpy(frame.data() + at + kFullTagBytes + i * kProbeGuardSize, kProbeGuard,
                    kProbeGuardSize);
    return frame;
}

std::array<uint8_t, 100> BuildToc(const std::vector<uint64_t>& frameOffsets, uint64_t totalBytes) {
    std::array<uint8_t, 100> toc{};
    if (frameOffsets.empty() || totalBytes == 0) return toc;
    for (size_t i = 0; i < 100; ++i) {
        const uint64_t offset = frameOffsets[i * frameOffsets.size() / 100];
        toc[i] = uint8_t(std::min<uint64_t>(255, offset * 256 / totalBytes));
    }
    return toc;
}

}  // namespace mp3
