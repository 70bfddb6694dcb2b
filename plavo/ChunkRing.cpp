/*
 * Counts writes and reads on two ever-growing 64-bit indices. Their difference is the fill level,
 * and each index modulo the slot count picks a slot, so a full ring and an empty ring differ
 * without keeping a spare slot.
 */
#include "ChunkRing.h"

namespace plavo {

ChunkRing::ChunkRing(size_t slots, size_t samplesPerChunk) : m_slots(slots) {
    for (auto& slot : m_slots) slot.samples.resize(samplesPerChunk);
}

AudioChunk* ChunkRing::BeginWrite() {
    const uint64_t write = m_write.load(std::memory_order_relaxed);
    const uint64_t read = m_read.load(std::memory_order_acquire);
    if (write - read >= m_slots.size()) return nullptr;
    return &m_slots[write % m_slots.size()];
}

void ChunkRing::CommitWrite() {
    // The release makes the slot's contents visible before the consumer's acquire load sees the
    // new count.
    m_write.fetch_add(1, std::memory_order_release);
}

const AudioChunk* ChunkRing::Front() {
    const uint64_t read = m_read.load(std::memory_order_relaxed);
    const uint64_t write = m_write.load(std::memory_order_acquire);
    if (read == write) return nullptr;
    return &m_slots[read % m_slots.size()];
}

void ChunkRing::PopFront() {
    m_read.fetch_add(1, std::memory_order_release);
}

}  // namespace plavo
