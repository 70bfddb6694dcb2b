/*
 * Runs the decode of one stream as a bounded producer–consumer pipeline. Submit queues chunks with
 * a sequence index, and worker threads decode them in parallel. Each worker then waits for the
 * previous chunk's end frame in m_starts to learn its own start, reduces its peaks, and parks them
 * in m_waiting until every earlier chunk is joined. One mutex and one condition variable guard all
 * shared state, and every wait also wakes on a timer to notice a stop or failure.
 */
#include "ChunkPipeline.h"

#include <chrono>

#include "ChunkDecoder.h"
#include "Waveform.h"

namespace {
// Waits are short, so a stop is seen soon even by a thread nobody wakes.
constexpr auto kStopCheck = std::chrono::milliseconds(50);
}  // namespace

ChunkPipeline::ChunkPipeline(const AVStream* stream, Waveform& waveform, int workers,
                             const std::atomic<bool>& stop)
    : m_waveform(waveform),
      m_stop(stop),
      m_blockFrames(Waveform::BaseBlockFor(waveform.sampleRate())),
      m_queueLimit(static_cast<size_t>(std::max(workers, 1)) * 2),
      m_joiner(waveform) {
    // Every decoder is opened before any thread starts. A failure leaves the pipeline failed with
    // no threads, so Submit and Finish return false at once.
    for (int i = 0; i < std::max(workers, 1); ++i) {
        auto decoder = std::make_unique<ChunkDecoder>();
        if (!decoder->Open(stream)) {
            FailLocked("cannot open the audio decoder: " + decoder->error());
            return;
        }
        m_decoders.push_back(std::move(decoder));
    }
    for (auto& decoder : m_decoders)
        m_threads.emplace_back([this, &decoder = *decoder] { Work(decoder); });
}

ChunkPipeline::~ChunkPipeline() {
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        // Failing makes Ended() true, so every worker leaves its wait and returns, and the joins
        // below finish.
        if (!m_failed) FailLocked("stopped");
    }
    m_changed.notify_all();
    for (std::thread& thread : m_threads)
        if (thread.joinable()) thread.join();
}

void ChunkPipeline::FailLocked(const std::string& reason) {
    if (m_failed) return;
    m_failed = true;
    m_error = reason;
    m_changed.notify_all();
}

bool ChunkPipeline::Submit(PacketChunk chunk) {
    std::unique_lock lock(m_mutex);
    while (!Ended() && m_queue.size() >= m_queueLimit) m_changed.wait_for(lock, kStopCheck);
    if (Ended()) return false;
    chunk.index = m_submitted++;
    m_queue.push_back(std::move(chunk));
    m_changed.notify_all();
    return true;
}

bool ChunkPipeline::Finish() {
    std::unique_lock lock(m_mutex);
    m_closed = true;
    m_changed.notify_all();
    while (!Ended() && m_nextToJoin < m_submitted) m_changed.wait_for(lock, kStopCheck);
    if (Ended()) return false;
    // Once every submitted chunk is joined, the last entry of m_starts is the end of the last
    // chunk, which is the file's frame count.
    m_joiner.Finish(m_starts.back());
    return true;
}

void ChunkPipeline::Work(ChunkDecoder& decoder) {
    MonoSamples mono;
    for (;;) {
        PacketChunk chunk;
        {
            std::unique_lock lock(m_mutex);
            while (!Ended() && m_queue.empty() && !m_closed) m_changed.wait_for(lock, kStopCheck);
            // With the queue empty and closed, the worker has nothing left to do and exits.
            if (Ended() || m_queue.empty()) return;
            chunk = std::move(m_queue.front());
            m_queue.pop_front();
            m_changed.notify_all();
        }
        if (!decoder.Decode(chunk, mono)) {
            std::lock_guard lock(m_mutex);
            return FailLocked(decoder.error());
        }
        const size_t index = static_cast<size_t>(chunk.index);
        chunk.packets.clear();
        int64_t first = 0;
        {
            // The chunk's place is known once every chunk before it decoded;
            // those were taken earlier, so this wait is short and ends.
            std::unique_lock lock(m_mutex);
            while (!Ended() && m_starts.size() <= index) m_changed.wait_for(lock, kStopCheck);
            if (Ended()) return;
            first = m_starts[index];
            // Publishes where the next chunk starts. Example: if chunk 0 decodes 1000 samples and
            // chunk 1 decodes 800, m_starts becomes 0, 1000, 1800.
            m_starts.push_back(first + static_cast<int64_t>(mono.size()));
            m_changed.notify_all();
        }
        ChunkPeaks peaks =
            ReduceChunk(mono.data(), static_cast<int64_t>(mono.size()), first, m_blockFrames);
        std::lock_guard lock(m_mutex);
        m_waiting.emplace(chunk.index, std::move(peaks));
        // Joins every reduced chunk that is now next in order. Whichever worker finishes the
        // missing chunk drains the run of chunks waiting behind it.
        for (auto next = m_waiting.find(m_nextToJoin); next != m_waiting.end();
             next = m_waiting.find(m_nextToJoin)) {
            m_joiner.Join(next->second);
            m_waiting.erase(next);
            ++m_nextToJoin;
        }
        m_changed.notify_all();
    }
}
