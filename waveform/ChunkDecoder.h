#pragma once

#include <string>
#include <vector>

#include "FFmpegPtr.h"
#include "MonoMixer.h"
#include "PacketChunk.h"

struct AVStream;

// One decoder of its own for the chunks a worker takes: decodes a chunk's
// packets and keeps the audio of its own packets, mixed down to one channel.
class ChunkDecoder {
public:
    // False, with the reason in error(), when no decoder opens for `stream`.
    bool Open(const AVStream* stream);

    // Appends the chunk's own audio to `mono` (cleared first). False, with the
    // reason in error(), on a failure that ends the analysis.
    bool Decode(const PacketChunk& chunk, MonoSamples& mono);

    const std::string& error() const { return m_error; }

private:
    bool Send(const AVPacket* packet, int64_t firstOwn, MonoSamples& mono);
    bool Fail(std::string reason);

    CodecContextPtr m_decoder;
    FramePtr m_frame;
    bool m_used = false;  // the decoder has seen packets since it was opened
    std::string m_error;
};
