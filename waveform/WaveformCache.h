#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "Waveform.h"
#include "WaveformAnalysis.h"

// The waveforms of the files loaded while the program runs, one per file as
// it is on disk (path, size and modification time), analysed on background
// threads. One analysis runs at a time: asking for a new file stops any
// unfinished one (it is then forgotten and analysed again if asked for).
// Finished waveforms are kept, the least recently asked for dropped first
// once they take more than the memory budget together.
class WaveformCache {
public:
    explicit WaveformCache(size_t memoryBudget = size_t{256} << 20);
    ~WaveformCache();
    WaveformCache(const WaveformCache&) = delete;
    WaveformCache& operator=(const WaveformCache&) = delete;

    // The waveform of `path`, complete or still growing; never null. A file
    // that cannot be read gives a failed waveform whose error names the cause.
    std::shared_ptr<const Waveform> Request(const std::string& path);

    size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        std::string path;
        uintmax_t size = 0;
        int64_t modified = 0;
        std::shared_ptr<Waveform> waveform;
        std::unique_ptr<WaveformAnalysis> analysis;
    };

    void StopUnfinished();
    void ReapStopped();
    void KeepWithinBudget();

    size_t m_budget;
    std::list<Entry> m_entries;  // most recently asked for first
    // Stopped analyses whose threads may still be winding down; joined once done.
    std::list<std::unique_ptr<WaveformAnalysis>> m_stopping;
};
