#pragma once

#include <atomic>
#include <cstdint>

namespace plavo {

// What the audio callback handed to the device last: the file position just
// after it, how many frames it held and when it was handed over.
struct PlaybackSnapshot {
    uint64_t generation = 0;
    int64_t endFrame = 0;
    int64_t deliveredFrames = 0;
    int64_t timeNs = 0;
};

// The device plays a buffer over its length after the callback filled it, so
// the frame being heard is the buffer's start plus the time since, capped at
// the buffer's end. Never decreases while buffers follow each other.
int64_t HeardFrame(const PlaybackSnapshot& snapshot, int64_t nowNs, int sampleRate);

int64_t MonotonicNowNs();

// One writer (the audio callback, which must never block) and any readers: a
// sequence lock over atomics; readers retry while a write is in progress.
class PlaybackClock {
public:
    void Publish(const PlaybackSnapshot& snapshot);
    PlaybackSnapshot Read() const;

private:
    std::atomic<uint64_t> m_sequence{0};
    std::atomic<uint64_t> m_generation{0};
    std::atomic<int64_t> m_endFrame{0};
    std::atomic<int64_t> m_deliveredFrames{0};
    std::atomic<int64_t> m_timeNs{0};
};

}  // namespace plavo
