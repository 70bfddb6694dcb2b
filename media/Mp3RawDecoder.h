#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "FFmpegPtr.h"

// Decodes MPEG audio frames one by one into interleaved float samples, frame
// for frame: every frame fed gives exactly its samples per frame, so that a
// caller that feeds frames j, j+1, ... knows which raw samples of the stream
// it holds. A frame the decoder cannot use gives silence in its place.
class Mp3RawDecoder {
public:
    // False when there is no MPEG audio decoder for these parameters.
    bool Open(int sampleRate, int channels);
    // Appends the frame's samples (samplesPerFrame x channels) to `out`.
    bool Decode(const uint8_t* frame, size_t size, int samplesPerFrame, std::vector<float>& out);

private:
    CodecContextPtr m_decoder;
    PacketPtr m_packet;
    FramePtr m_frame;
    int m_channels = 0;
};
