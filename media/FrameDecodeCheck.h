#pragma once

#include <cstddef>
#include <cstdint>

#include "FFmpegPtr.h"

// Decodes MPEG audio frames one after the other, as a player would, to tell
// whether each of them decodes: a frame copied byte for byte skips the
// decoder that would otherwise have noticed its damage. The decoder is strict
// (CRC and bitstream checks), so a flipped bit that a lenient decode would
// play as noise counts as damage too.
class FrameDecodeCheck {
public:
    // False when there is no MPEG audio decoder.
    bool Open();
    // Feeds the next frame; false when the decoder refuses it.
    bool Decodes(const uint8_t* frame, size_t size);

private:
    CodecContextPtr m_decoder;
    PacketPtr m_packet;
    FramePtr m_frame;
};
