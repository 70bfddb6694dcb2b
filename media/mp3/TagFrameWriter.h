#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "FrameHeader.h"
#include "FrameScanner.h"
#include "XingTag.h"

namespace mp3 {

// The one writer of the Xing/Info + LAME tag frame in front of every MP3 we
// write, copied, rendered or encoded: it follows the audio frames as they are
// written (count, bytes, seek table, music CRC, whether the bit rate varies)
// and builds the tag frame, with the tag CRC over exactly the bytes before
// it for every MPEG version, mode and frame size. The frame's size depends
// only on `model`, so a first version can hold the place of the last.
class TagFrameWriter {
public:
    explicit TagFrameWriter(const FrameHeader& model) : m_model(model) {}

    // The tag frame for the frames added so far. `lame` describes the
    // encoding (encoder name and settings); its counts, CRCs, delay and
    // padding are filled in here. Empty when no frame of the model's format
    // can hold a tag.
    std::vector<uint8_t> Build(LameExtension lame, int delay, int padding,
                               std::optional<uint32_t> quality = std::nullopt) const;

    // Notes an audio frame written after the tag frame. A silent frame that
    // only carries reservoir bytes before the start does not make a constant
    // bit rate variable (`countsForBitRate` false).
    void AddFrame(const uint8_t* frame, size_t size, bool countsForBitRate = true);
    // Notes `count` audio frames of a scanned source written one after the
    // other, whose CRC together the caller knows from the scan, so that
    // their bytes need not pass through here.
    void AddFramesOfKnownCrc(const FrameRecord* frames, size_t count, uint16_t crc);

    size_t frames() const { return m_offsets.size(); }
    uint64_t audioBytes() const { return m_audioBytes; }

private:
    // The count, offset and bit rate index of a frame; not its CRC.
    void NoteFrame(size_t size, int bitRateIndex, bool countsForBitRate);

    FrameHeader m_model;
    std::vector<uint64_t> m_offsets;  // of each audio frame, from the tag frame's start
    uint64_t m_audioBytes = 0;
    uint16_t m_musicCrc = 0;
    int m_firstBitRateIndex = -1;
    bool m_constantBitRate = true;
    mutable uint32_t m_tagBytes = 0;
};

// A frame header of Layer III at `sampleRate` with `channels`, for a tag
// frame written before the encoder has made its first frame.
std::optional<FrameHeader> LayerThreeHeader(int sampleRate, int channels);

}  // namespace mp3
