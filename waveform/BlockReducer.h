#pragma once

#include <cstdint>
#include <vector>

#include "WavePeak.h"

// Reduces a mono signal into peaks of `blockFrames` samples each. Works on the
// decoding thread only; whole blocks are taken out with TakeBlocks.
class BlockReducer {
public:
    explicit BlockReducer(int blockFrames);

    void Push(const float* samples, int64_t count);
    // Moves the finished blocks out (the caller publishes them).
    std::vector<WavePeak> TakeBlocks();
    // The block still being filled, if any samples went into it.
    bool HasPartial() const { return m_count > 0; }
    WavePeak Partial() const;
    int64_t framesPushed() const { return m_frames; }

private:
    void CloseBlock();

    int m_blockFrames;
    float m_min = 0.0f;
    float m_max = 0.0f;
    double m_squares = 0.0;
    int m_count = 0;
    int64_t m_frames = 0;
    std::vector<WavePeak> m_blocks;
};
