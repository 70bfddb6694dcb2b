/*
 * Collects the audio frames that will follow a new Xing/LAME tag frame, recording each frame's
 * offset, the total byte count, whether the bit rate stays constant, and a running CRC-16 of the
 * music. Frames go in through AddFrame or AddFramesOfKnownCrc in stream order, and Build then
 * makes the tag frame that describes them.
 */
#include "TagFrameWriter.h"

#include "Crc16.h"

namespace mp3 {

std::vector<uint8_t> TagFrameWriter::Build(LameExtension lame, int delay, int padding,
                                           std::optional<uint32_t> quality) const {
    // The tag frame's size is measured once, from a frame built with an empty tag, and then
    // reused.
    if (m_tagBytes == 0) m_tagBytes = uint32_t(BuildXingFrame(m_model, XingTag{}).size());
    const uint64_t total = m_tagBytes + m_audioBytes;
    XingTag tag;
    tag.constantBitRate = m_constantBitRate;
    tag.frames = uint32_t(m_offsets.size());
    tag.bytes = uint32_t(total);
    std::vector<uint64_t> offsets = m_offsets;
    // Offsets are counted from the first audio frame. Shifting them by the tag frame's size makes
    // them count from the start of the tag frame, which is where `total` counts from.
    for (uint64_t& offset : offsets) offset += m_tagBytes;
    tag.toc = BuildToc(offsets, total);
    tag.quality = quality.value_or(0);
    lame.delay = delay;
    lame.padding = padding;
    lame.musicLength = uint32_t(total);
    lame.musicCrc = m_musicCrc;
    tag.lame = lame;
    return BuildXingFrame(m_model, tag);
}

void TagFrameWriter::AddFrame(const uint8_t* frame, size_t size, bool countsForBitRate) {
    m_musicCrc = Crc16(frame, size, m_musicCrc);
    NoteFrame(size, size >= 3 ? (frame[2] >> 4) : 0, countsForBitRate);
}

void TagFrameWriter::AddFramesOfKnownCrc(const FrameRecord* frames, size_t count, uint16_t crc) {
    uint64_t size = 0;
    for (size_t i = 0; i < count; ++i) {
        // Bits 12–15 of the big-endian header are the bit rate index, the same value as byte[2] >>
        // 4 in AddFrame.
        NoteFrame(frames[i].length, int((frames[i].header >> 12) & 0xF), true);
        size += frames[i].length;
    }
    // Assumes `crc` is the CRC of exactly these frames' bytes, one after the other.
    m_musicCrc = Crc16Combine(m_musicCrc, crc, size);
}

void TagFrameWriter::NoteFrame(size_t size, int bitRateIndex, bool countsForBitRate) {
    m_offsets.push_back(m_audioBytes);
    m_audioBytes += size;
    // Frames that do not count for the bit rate still get an offset and add their bytes.
    if (!countsForBitRate) return;
    if (m_firstBitRateIndex < 0) m_firstBitRateIndex = bitRateIndex;
    if (bitRateIndex != m_firstBitRateIndex) m_constantBitRate = false;
}

std::optional<FrameHeader> LayerThreeHeader(int sampleRate, int channels) {
    static const struct {
        int rate;
        uint32_t versionBits, rateIndex;
    } kRates[] = {{44100, 3, 0}, {48000, 3, 1}, {32000, 3, 2}, {22050, 2, 0}, {24000, 2, 1},
                  {16000, 2, 2}, {11025, 0, 0}, {12000, 0, 1}, {8000, 0, 2}};
    for (const auto& r : kRates) {
        if (r.rate != sampleRate) continue;
        // Sync, version, Layer III, no CRC, 64 kbit/s, the rate, no padding,
        // joint stereo or mono.
        const uint32_t bits = 0xFFE00000u | (r.versionBits << 19) | (1u << 17) | (1u << 16) |
                              (5u << 12) | (r.rateIndex << 10) | (channels == 1 ? 3u : 1u) << 6;
        const uint8_t bytes[4] = {uint8_t(bits >> 24), uint8_t(bits >> 16), uint8_t(bits >> 8),
                                  uint8_t(bits)};
        return ParseFrameHeader(bytes);
    }
    return std::nullopt;
}

}  // namespace mp3
