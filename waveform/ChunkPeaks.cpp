/*
 * Cuts decoded chunks on the file-wide block grid and stitches them back together in file order.
 * ReduceChunk splits a chunk into a head, whole blocks and a tail. PeakJoiner carries the open
 * block from one chunk's tail through later heads until an edge closes it.
 */
#include "ChunkPeaks.h"

#include <algorithm>

#include "Waveform.h"

ChunkPeaks ReduceChunk(const float* samples, int64_t count, int64_t firstFrame, int blockFrames) {
    ChunkPeaks peaks;
    // Example: with 256-frame blocks and firstFrame 1000, intoBlock is 232, so the head takes up
    // to 24 samples to finish the block begun in the chunk before.
    const int64_t intoBlock = firstFrame % blockFrames;
    const int64_t headCount =
        std::min<int64_t>(count, intoBlock == 0 ? 0 : blockFrames - intoBlock);
    peaks.head.Add(samples, headCount);
    int64_t at = headCount;
    // A chunk that starts on an edge crosses it; else its head must reach the next one.
    peaks.crossesEdge = intoBlock == 0 ? count > 0 : headCount == blockFrames - intoBlock;
    peaks.blocks.reserve(static_cast<size_t>((count - at) / blockFrames));
    while (count - at >= blockFrames) {
        PeakSums block;
        block.Add(samples + at, blockFrames);
        peaks.blocks.push_back(block.Peak());
        at += blockFrames;
    }
    peaks.tail.Add(samples + at, count - at);
    return peaks;
}

void PeakJoiner::Join(const ChunkPeaks& chunk) {
    m_open.Merge(chunk.head);
    if (!chunk.crossesEdge) return;
    std::vector<WavePeak> blocks;
    blocks.reserve(chunk.blocks.size() + 1);
    // This is empty when the chunk before ended exactly on an edge.
    if (m_open.count > 0) blocks.push_back(m_open.Peak());
    blocks.insert(blocks.end(), chunk.blocks.begin(), chunk.blocks.end());
    m_waveform.Append(blocks);
    m_open = chunk.tail;
}

void PeakJoiner::Finish(int64_t totalFrames) {
    const WavePeak last = m_open.Peak();
    m_waveform.Finish(m_open.count > 0 ? &last : nullptr, totalFrames);
}
