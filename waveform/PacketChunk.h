#pragma once

#include <cstdint>
#include <vector>

#include "FFmpegPtr.h"

// A run of the audio stream's packets, in file order, for one decoder. The
// first `preroll` packets end the chunk before: decoding them only brings the
// decoder into the state a decode from the start of the file would have
// (overlap, bit reservoir); their audio belongs to that chunk. Every packet's
// dts is its number in the stream, so a decoded frame tells which packet it
// came from.
struct PacketChunk {
    int index = 0;
    std::vector<PacketPtr> packets;
    int preroll = 0;
    // The decoder goes on from the chunk before as it left it (one decoder
    // for the whole stream): no preroll, and every frame it gives counts, also
    // one it held back from the chunk before.
    bool continues = false;
    bool last = false;  // ends the stream: the decoder is drained
    // Frames from packets before this number are the preroll's.
    int64_t firstOwnPacket() const {
        if (continues) return INT64_MIN;
        return static_cast<size_t>(preroll) < packets.size() ? packets[preroll]->dts : INT64_MAX;
    }
};
