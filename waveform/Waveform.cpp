/*
 * Keeps a pyramid of peak levels for a growing audio file and answers drawing requests from it.
 * Level 0 holds one WavePeak per base block, and each higher level folds kFanOut peaks of the
 * level below. Start sizes the levels, Append and Finish add base blocks and extend the upper
 * levels, and Columns picks a level that suits the zoom and folds peaks per pixel column. A mutex
 * guards the levels and the state, while m_readyFrames tells how far the data reaches.
 */
#include "Waveform.h"

#include <cmath>

int Waveform::BaseBlockFor(int sampleRate) {
    int block = kSmallestBaseBlock;
    while (sampleRate / block > kMostBaseBlocksPerSecond) block *= 2;
    return block;
}

int64_t Waveform::BlockFrames(int level) const {
    int64_t frames = m_baseBlock;
    for (int i = 0; i < level; ++i) frames *= kFanOut;
    return frames;
}

void Waveform::Start(int sampleRate, int64_t expectedFrames) {
    std::lock_guard lock(m_mutex);
    m_sampleRate = sampleRate;
    m_baseBlock = BaseBlockFor(sampleRate);
    m_expectedFrames = std::max<int64_t>(expectedFrames, 0);
    m_state = WaveformState::Running;
    // A little room over the announced length, so appending rarely moves the data.
    const int64_t blocks = m_expectedFrames / m_baseBlock + 1;
    int64_t reserve = blocks + blocks / 16;
    for (auto& level : m_levels) {
        level.reserve(static_cast<size_t>(reserve));
        reserve = reserve / kFanOut + 1;
    }
}

void Waveform::Append(const std::vector<WavePeak>& baseBlocks) {
    if (baseBlocks.empty()) return;
    std::lock_guard lock(m_mutex);
    m_levels[0].insert(m_levels[0].end(), baseBlocks.begin(), baseBlocks.end());
    BuildUpperLevels(false);
    // Counts every appended base block as a full one.
    m_readyFrames.store(static_cast<int64_t>(m_levels[0].size()) * m_baseBlock,
                        std::memory_order_release);
}

// A peak of level k summarises kFanOut peaks of level k-1; while running only
// full groups are folded, at the end the last short group too.
void Waveform::BuildUpperLevels(bool includePartial) {
    for (int k = 1; k < kLevels; ++k) {
        const auto& below = m_levels[k - 1];
        auto& level = m_levels[k];
        for (;;) {
            const size_t first = level.size() * kFanOut;
            if (first >= below.size()) break;
            const size_t available = below.size() - first;
            // While running, a short group is left for later, so no upper peak is built from a
            // group that would still grow.
            if (available < static_cast<size_t>(kFanOut) && !includePartial) break;
            PeakAccumulator acc;
            for (size_t i = first; i < first + std::min<size_t>(available, kFanOut); ++i)
                acc.Add(below[i]);
            level.push_back(acc.Result());
        }
    }
}

void Waveform::Finish(const WavePeak* lastPartialBlock, int64_t totalFrames) {
    std::lock_guard lock(m_mutex);
    if (lastPartialBlock != nullptr) m_levels[0].push_back(*lastPartialBlock);
    BuildUpperLevels(true);
    // The decoded length replaces the announced one, and readiness jumps to it, covering the last
    // partial block too.
    m_expectedFrames = totalFrames;
    m_readyFrames.store(totalFrames, std::memory_order_release);
    m_state = WaveformState::Complete;
}

void Waveform::Fail(std::string reason) {
    std::lock_guard lock(m_mutex);
    m_error = std::move(reason);
    m_state = WaveformState::Failed;
}

void Waveform::Cancel() {
    std::lock_guard lock(m_mutex);
    // A finished, failed or already cancelled analysis keeps its state.
    if (m_state == WaveformState::Opening || m_state == WaveformState::Running)
        m_state = WaveformState::Cancelled;
}

WaveformState Waveform::state() const {
    std::lock_guard lock(m_mutex);
    return m_state;
}

bool Waveform::finished() const {
    const WaveformState s = state();
    return s != WaveformState::Opening && s != WaveformState::Running;
}

std::string Waveform::error() const {
    std::lock_guard lock(m_mutex);
    return m_error;
}

int Waveform::sampleRate() const {
    std::lock_guard lock(m_mutex);
    return m_sampleRate;
}

int64_t Waveform::expectedFrames() const {
    std::lock_guard lock(m_mutex);
    return m_expectedFrames;
}

double Waveform::durationSeconds() const {
    std::lock_guard lock(m_mutex);
    return m_sampleRate > 0 ? static_cast<double>(m_expectedFrames) / m_sampleRate : 0.0;
}

size_t Waveform::memoryBytes() const {
    std::lock_guard lock(m_mutex);
    size_t bytes = sizeof(*this);
    for (const auto& level : m_levels) bytes += level.capacity() * sizeof(WavePeak);
    return bytes;
}

// Folds frames [from, to) starting at `topLevel` and filling what that level
// does not hold yet (its last group is still open) from the levels below.
WavePeak Waveform::CombineLocked(int64_t from, int64_t to, int topLevel, bool& any) const {
    PeakAccumulator acc;
    for (int level = topLevel; level >= 0 && from < to; --level) {
        const int64_t frames = BlockFrames(level);
        const auto& peaks = m_levels[level];
        const int64_t first = from / frames;
        // Rounds `to` up so a block that only partly covers the range still counts, and stops at
        // what the level holds.
        const int64_t last = std::min<int64_t>((to + frames - 1) / frames, peaks.size());
        if (first >= last) continue;
        for (int64_t i = first; i < last; ++i) acc.Add(peaks[i]);
        // Continues one level finer from where this level ran out. Example: if level 1 blocks span
        // 1024 frames and the level holds 3 peaks, the range 0..5000 takes those 3, then level 0
        // picks up from frame 3072.
        from = last * frames;
    }
    any = !acc.empty();
    return acc.Result();
}

std::vector<ColumnPeak> Waveform::Columns(double firstFrame, double framesPerColumn,
                                          int columns) const {
    std::vector<ColumnPeak> result(std::max(columns, 0));
    if (columns <= 0 || !(framesPerColumn > 0.0) || !std::isfinite(firstFrame)) return result;

    std::lock_guard lock(m_mutex);
    const int64_t ready = m_readyFrames.load(std::memory_order_acquire);
    if (ready <= 0) return result;

    // The coarsest level whose blocks are no wider than a quarter column, so a
    // block straddling a column's edge smears it by a quarter column at most.
    int level = 0;
    while (level + 1 < kLevels && BlockFrames(level + 1) * kFanOut <= framesPerColumn) ++level;

    for (int c = 0; c < columns; ++c) {
        const double a = firstFrame + c * framesPerColumn;
        const double b = a + framesPerColumn;
        // Columns wholly before the start or beyond the ready data stay default-constructed.
        if (b <= 0.0 || a >= static_cast<double>(ready)) continue;
        const int64_t from = std::max<int64_t>(0, static_cast<int64_t>(std::floor(a)));
        int64_t to = std::min<int64_t>(ready, static_cast<int64_t>(std::ceil(b)));
        // A column narrower than a frame still reads the frame under it: a column from 10.2 to
        // 10.7 reads frames 10..11.
        if (to <= from) to = from + 1;
        bool any = false;
        const WavePeak peak = CombineLocked(from, to, level, any);
        if (!any) continue;
        // Dividing by the scale brings the 8-bit figures back to -1..1 and 0..1.
        result[c] = {true, peak.min / kWavePeakScale, peak.max / kWavePeakScale,
                     peak.rms / kWavePeakScale};
    }
    return result;
}
