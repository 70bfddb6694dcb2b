/*
 * Folds a pushed mono stream into fixed-size blocks of min, max and RMS, whatever the length of
 * each push. Push fills the open block and closes it into m_blocks each time it reaches
 * m_blockFrames samples. TakeBlocks hands over the finished blocks, and Partial reads the
 * unfinished one without closing it.
 */
#include "BlockReducer.h"

#include <cmath>

// A size of zero or less becomes 1, so each pass of Push takes at least one sample.
BlockReducer::BlockReducer(int blockFrames) : m_blockFrames(blockFrames > 0 ? blockFrames : 1) {}

void BlockReducer::Push(const float* samples, int64_t count) {
    m_frames += count;
    int64_t i = 0;
    while (i < count) {
        // A fresh block takes its extremes from its first sample, not from zero.
        if (m_count == 0) {
            m_min = samples[i];
            m_max = samples[i];
        }
        // One tight loop per block keeps the hour-long case fast.
        const int64_t take = std::min<int64_t>(count - i, m_blockFrames - m_count);
        float low = m_min, high = m_max;
        double squares = 0.0;
        for (int64_t k = i; k < i + take; ++k) {
            const float s = samples[k];
            low = std::min(low, s);
            high = std::max(high, s);
            squares += static_cast<double>(s) * s;
        }
        m_min = low;
        m_max = high;
        m_squares += squares;
        m_count += static_cast<int>(take);
        i += take;
        if (m_count == m_blockFrames) CloseBlock();
    }
}

WavePeak BlockReducer::Partial() const {
    if (m_count == 0) return {};
    const float rms = static_cast<float>(std::sqrt(m_squares / m_count));
    return {QuantizeSample(m_min), QuantizeSample(m_max), QuantizeRms(rms)};
}

void BlockReducer::CloseBlock() {
    m_blocks.push_back(Partial());
    m_count = 0;
    m_squares = 0.0;
}

std::vector<WavePeak> BlockReducer::TakeBlocks() {
    std::vector<WavePeak> blocks;
    blocks.swap(m_blocks);
    return blocks;
}
