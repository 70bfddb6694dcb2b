/*
 * Keeps one waveform per file stamp in a list ordered most recently requested first, and starts a
 * background analysis on each miss. Request first reaps analyses whose threads have returned. It
 * then looks up the path and either moves a matching entry to the front or retires it, stops any
 * unfinished analysis, and adds a fresh entry. Retired analyses wait in m_stopping until Done, so
 * destroying them never waits on a join.
 */
#include "WaveformCache.h"

#include <filesystem>
#include <system_error>

namespace {

struct FileStamp {
    uintmax_t size = 0;
    int64_t modified = 0;
};

FileStamp StampOf(const std::string& path) {
    std::error_code error;
    FileStamp stamp;
    // A file that cannot be sized or dated gets 0 for that field, so repeated requests for a
    // missing file match each other.
    stamp.size = std::filesystem::file_size(path, error);
    if (error) stamp.size = 0;
    const auto time = std::filesystem::last_write_time(path, error);
    if (!error) stamp.modified = time.time_since_epoch().count();
    return stamp;
}

}  // namespace

WaveformCache::WaveformCache(size_t memoryBudget) : m_budget(memoryBudget) {}

WaveformCache::~WaveformCache() {
    for (auto& entry : m_entries)
        if (entry.analysis) entry.analysis->RequestStop();
    for (auto& analysis : m_stopping) analysis->RequestStop();
    // The analyses' destructors join their threads.
}

std::shared_ptr<const Waveform> WaveformCache::Request(const std::string& path) {
    ReapStopped();
    const FileStamp stamp = StampOf(path);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->path != path) continue;
        const WaveformState state = it->waveform->state();
        const bool same = it->size == stamp.size && it->modified == stamp.modified;
        // A cancelled waveform was cut short and is analysed again. A complete or failed one with
        // the same stamp is reused as it is.
        if (same && state != WaveformState::Cancelled) {
            m_entries.splice(m_entries.begin(), m_entries, it);
            return it->waveform;
        }
        if (it->analysis) {
            it->analysis->RequestStop();
            m_stopping.push_back(std::move(it->analysis));
        }
        m_entries.erase(it);
        break;
    }

    StopUnfinished();
    Entry entry{path, stamp.size, stamp.modified, std::make_shared<Waveform>(), nullptr};
    entry.analysis = std::make_unique<WaveformAnalysis>(path, entry.waveform);
    m_entries.push_front(std::move(entry));
    KeepWithinBudget();
    return m_entries.front().waveform;
}

void WaveformCache::StopUnfinished() {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->waveform->finished()) {
            ++it;
            continue;
        }
        it->analysis->RequestStop();
        m_stopping.push_back(std::move(it->analysis));
        it = m_entries.erase(it);
    }
}

void WaveformCache::ReapStopped() {
    // Done means the thread has returned, so the destructor's join here cannot block.
    m_stopping.remove_if([](const auto& analysis) { return analysis->Done(); });
    for (auto& entry : m_entries)
        if (entry.analysis && entry.analysis->Done()) entry.analysis.reset();
}

void WaveformCache::KeepWithinBudget() {
    size_t total = 0;
    for (const auto& entry : m_entries) total += entry.waveform->memoryBytes();
    // The newest entry always stays, whatever its size.
    while (total > m_budget && m_entries.size() > 1) {
        Entry& last = m_entries.back();
        // memoryBytes of a still-growing waveform may exceed what was summed; the min keeps total
        // from wrapping below zero.
        total -= std::min(total, last.waveform->memoryBytes());
        if (last.analysis) {
            last.analysis->RequestStop();
            m_stopping.push_back(std::move(last.analysis));
        }
        m_entries.pop_back();
    }
}
