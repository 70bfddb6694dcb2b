#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FrameHeader.h"

namespace mp3 {

// The LAME extension that follows a Xing/Info tag: 36 bytes.
struct LameExtension {
    std::string encoder;  // up to 9 characters, for example "LAME3.100"
    uint8_t revisionAndMethod = 0;
    uint8_t lowpass = 0;  // Hz / 100
    uint32_t peak = 0;
    uint16_t radioGain = 0;
    uint16_t audiophileGain = 0;
    uint8_t flagsAndAth = 0;
    uint8_t bitRate = 0;  // ABR target or minimum, kbit/s
    int delay = 0;        // encoder delay in samples, 12 bits
    int padding = 0;      // padding at the end in samples, 12 bits
    uint8_t misc = 0;
    uint8_t mp3Gain = 0;
    uint16_t presetAndSurround = 0;
    uint32_t musicLength = 0;  // bytes from the tag frame to the end of the audio
    uint16_t musicCrc = 0;     // CRC-16 of the audio frames after the tag frame
    uint16_t tagCrc = 0;       // CRC-16 of the tag frame's bytes before this field
    bool tagCrcValid = false;  // reader only: tagCrc matches the bytes

    // Decoders take the delay and padding as gapless information only from
    // encoders they know by the first four characters of this string.
    bool DelayIsHonoured() const;
};

// A Xing ("Xing": variable bit rate) or Info (constant bit rate) tag in the
// first frame of a stream, with its optional LAME extension.
struct XingTag {
    bool constantBitRate = false;    // "Info"
    std::optional<uint32_t> frames;  // audio frames, the tag frame not counted
    std::optional<uint32_t> bytes;   // bytes of the tag frame and the audio frames
    std::optional<std::array<uint8_t, 100>> toc;
    std::optional<uint32_t> quality;
    std::optional<LameExtension> lame;
};

// Bytes of side information zeros after which the tag sits (header
// included), as decoders look for it: the header's CRC does not move it.
int XingTagOffset(const FrameHeader& header);

// Reads the tag of a whole first frame; nullopt when it holds none.
std::optional<XingTag> ReadXingTag(const uint8_t* frame, const FrameHeader& header);

// True when the frame carries a VBRI tag (another encoder's header frame).
bool HasVbriTag(const uint8_t* frame, const FrameHeader& header);

// Builds a tag frame for a stream whose audio frames look like `audio`: same
// version, layer, sample rate and channel mode, no CRC, no padding, silent
// side information. Its bit rate is `audio`'s when the tag fits in such a
// frame, else the lowest that holds it. Writes every field (frames, bytes,
// TOC, quality, LAME extension with `tag.lame`, or zeros without one) and
// computes the tag CRC; the music CRC and length are taken from `tag.lame`.
std::vector<uint8_t> BuildXingFrame(const FrameHeader& audio, const XingTag& tag);

// The seek table of a Xing tag: entry i is the byte position, scaled to
// 0..255 of `totalBytes`, of the audio frame at i % of the frames.
// `frameOffsets` are the audio frames' offsets from the tag frame's start.
std::array<uint8_t, 100> BuildToc(const std::vector<uint64_t>& frameOffsets, uint64_t totalBytes);

}  // namespace mp3
