#pragma once

#include <cstdint>
#include <vector>

#include "PeakSums.h"
#include "WavePeak.h"

class Waveform;

// The peaks of one decoded chunk of a file, cut on the file's block grid: the
// samples before the chunk's first block edge (`head`), the whole blocks, and
// the samples after its last edge (`tail`). When no edge falls inside the
// chunk, all of it is `head` and `crossesEdge` is false.
struct ChunkPeaks {
    PeakSums head;
    bool crossesEdge = false;
    std::vector<WavePeak> blocks;
    PeakSums tail;
};

// Reduces `count` mono samples that start at file frame `firstFrame`.
ChunkPeaks ReduceChunk(const float* samples, int64_t count, int64_t firstFrame, int blockFrames);

// Joins the chunks of one file, taken in file order, into the waveform's base
// blocks: the tail of one chunk and the head of the next share a block.
class PeakJoiner {
public:
    explicit PeakJoiner(Waveform& waveform) : m_waveform(waveform) {}

    void Join(const ChunkPeaks& chunk);
    // Closes the last block, when it holds samples, and the waveform.
    void Finish(int64_t totalFrames);

private:
    Waveform& m_waveform;
    PeakSums m_open;  // the block that is still being filled
};
