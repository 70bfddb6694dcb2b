#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ChunkDecoder.h"
#include "ChunkPeaks.h"
#include "PacketChunk.h"

struct AVStream;
class Waveform;

// Decodes the chunks of one audio stream on several threads, each with a
// decoder of its own, and joins their peaks into the waveform in file order.
// A chunk's place on the time line is the sum of the samples decoded before
// it, so the joined waveform is the one a single decoder gives.
class ChunkPipeline {
public:
    ChunkPipeline(const AVStream* stream, Waveform& waveform, int workers,
                  const std::atomic<bool>& stop);
    // Stops the workers and waits for them.
    ~ChunkPipeline();
    ChunkPipeline(const ChunkPipeline&) = delete;
    ChunkPipeline& operator=(const ChunkPipeline&) = delete;

    // Queues the next chunk; waits while enough are queued. False once the
    // analysis has failed or was stopped (the chunk is dropped).
    bool Submit(PacketChunk chunk);
    // After the last chunk: waits for every chunk and completes the waveform.
    // False, with the reason in error(), when decoding failed or was stopped.
    bool Finish();
    const std::string& error() const { return m_error; }

private:
    void Work(ChunkDecoder& decoder);
    bool Ended() const { return m_failed || m_stop.load(std::memory_order_relaxed); }
    void FailLocked(const std::string& reason);

    Waveform& m_waveform;
    const std::atomic<bool>& m_stop;
    const int m_blockFrames;
    const size_t m_queueLimit;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<PacketChunk> m_queue;
    bool m_closed = false;  // no more chunks come
    bool m_failed = false;
    std::string m_error;
    std::vector<int64_t> m_starts{0};  // first frame of chunk i, once the chunks before it decoded
    std::map<int, ChunkPeaks> m_waiting;  // reduced chunks waiting for those before them
    int m_nextToJoin = 0;
    int m_submitted = 0;
    PeakJoiner m_joiner;
    // Opened before any thread starts, while nothing else reads the stream.
    std::vector<std::unique_ptr<ChunkDecoder>> m_decoders;
    std::vector<std::thread> m_threads;
};
