#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plavo {

// A piece of decoded audio, interleaved float frames at the device's rate.
struct AudioChunk {
    uint64_t generation = 0;  // the seek generation it was decoded for
    int64_t startFrame = 0;   // file position of its first frame, in device frames
    int frames = 0;
    bool endOfFile = false;  // marks the end of the file; holds no frames
    std::vector<float> samples;
};

// Single-producer single-consumer ring of chunks: the decode thread writes, the
// audio callback reads. Neither side ever blocks; the index hand-off orders the
// chunk contents between them.
class ChunkRing {
public:
    ChunkRing(size_t slots, size_t samplesPerChunk);

    // Producer: the next free slot, or null while the ring is full.
    AudioChunk* BeginWrite();
    void CommitWrite();

    // Consumer: the oldest filled slot, or null while the ring is empty.
    const AudioChunk* Front();
    void PopFront();

private:
    std::vector<AudioChunk> m_slots;
    std::atomic<uint64_t> m_read{0};
    std::atomic<uint64_t> m_write{0};
};

}  // namespace plavo
