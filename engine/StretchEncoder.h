#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FFmpegPtr.h"

// An MP3 encoder for a short stretch of a rendered output: its frames are
// placed between frames copied from sources, so it runs without the bit
// reservoir (no frame of it reaches back into bytes that are not its own),
// and it reports the delay between the samples it is given and the samples
// its frames decode to, so that a stretch can be placed to the sample.
class StretchEncoder {
public:
    // False with `why` when the encoder cannot be opened at these settings.
    bool Open(int sampleRate, int channels, int bitRate, std::string& why);
    // Raw samples a decoder gives before the first sample given here.
    int delay() const;
    int frameSamples() const;
    // Encodes interleaved `samples` (a whole number of frames but for the
    // last call) and appends the frames made, in order: frame k decodes to
    // raw samples k x frameSamples() on.
    bool Feed(const std::vector<float>& samples, std::vector<std::vector<uint8_t>>& frames,
              std::string& why);
    // Drains the encoder: the frames of the samples it still holds.
    bool Flush(std::vector<std::vector<uint8_t>>& frames, std::string& why);

private:
    bool Drain(std::vector<std::vector<uint8_t>>& frames);

    CodecContextPtr m_encoder;
    FramePtr m_frame;
    PacketPtr m_packet;
    int m_channels = 0;
};
