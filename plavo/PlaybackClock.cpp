#include "PlaybackClock.h"

#include <algorithm>
#include <chrono>

namespace plavo {

int64_t HeardFrame(const PlaybackSnapshot& snapshot, int64_t nowNs, int sampleRate) {
    const int64_t elapsedNs = std::max<int64_t>(0, nowNs - snapshot.timeNs);
    const int64_t elapsedFrames = elapsedNs * sampleRate / 1000000000;
    return snapshot.endFrame - snapshot.deliveredFrames +
           std::min(elapsedFrames, snapshot.deliveredFrames);
}

int64_t MonotonicNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void PlaybackClock::Publish(const PlaybackSnapshot& s) {
    const uint64_t seq = m_sequence.load(std::memory_order_relaxed);
    m_sequence.store(seq + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    m_generation.store(s.generation, std::memory_order_relaxed);
    m_endFrame.store(s.endFrame, std::memory_order_relaxed);
    m_deliveredFrames.store(s.deliveredFrames, std::memory_order_relaxed);
    m_timeNs.store(s.timeNs, std::memory_order_relaxed);
    m_sequence.store(seq + 2, std::memory_order_release);
}

PlaybackSnapshot PlaybackClock::Read() const {
    for (;;) {
        const uint64_t before = m_sequence.load(std::memory_order_acquire);
        if (before & 1) continue;
        PlaybackSnapshot s;
        s.generation = m_generation.load(std::memory_order_relaxed);
        s.endFrame = m_endFrame.load(std::memory_order_relaxed);
        s.deliveredFrames = m_deliveredFrames.load(std::memory_order_relaxed);
        s.timeNs = m_timeNs.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (m_sequence.load(std::memory_order_relaxed) == before) return s;
    }
}

}  // namespace plavo
