#include "PlaybackClock.h"

#include <algorithm>
#include <chrono>

namespace plavo {

int64_t HeardFrame(const PlaybackSnapshot& snapshot, int64_t nowNs, int sampleRate) {
    // Capped well past any buffer's length so that the product cannot overflow.
    const int64_t elapsedNs = std::clamp<int64_t>(nowNs - snapshot.timeNs, 0, 60'000'000'000);
    const int64_t elapsedFrames = elapsedNs * sampleRate / 1000000000;
    return snapshot.endFrame - snapshot.deliveredFrames +
           std::min(elapsedFrames, snapshot.deliveredFrames);
}

int64_t MonotonicNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Every access is sequentially consistent: a reader that sees any field of a
// write in progress also sees the odd sequence number written before it.
void PlaybackClock::Publish(const PlaybackSnapshot& s) {
    const uint64_t seq = m_sequence.load();
    m_sequence.store(seq + 1);
    m_generation.store(s.generation);
    m_endFrame.store(s.endFrame);
    m_deliveredFrames.store(s.deliveredFrames);
    m_timeNs.store(s.timeNs);
    m_sequence.store(seq + 2);
}

PlaybackSnapshot PlaybackClock::Read() const {
    for (;;) {
        const uint64_t before = m_sequence.load();
        if (before & 1) continue;
        PlaybackSnapshot s;
        s.generation = m_generation.load();
        s.endFrame = m_endFrame.load();
        s.deliveredFrames = m_deliveredFrames.load();
        s.timeNs = m_timeNs.load();
        if (m_sequence.load() == before) return s;
    }
}

}  // namespace plavo
