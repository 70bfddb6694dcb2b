#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "Waveform.h"

struct WaveformOptions {
    // Decoding threads; 0: one per core, at most four. With one, a single
    // decoder reads the stream from start to end.
    int workers = 0;
    // Audio per chunk a thread decodes (and holds decoded at a time), in
    // frames (about; a chunk ends on a packet). About twelve seconds: long
    // enough that the preroll costs little, short enough that the threads
    // share even a short file.
    int64_t chunkFrames = int64_t{1} << 19;
};

// Decodes the chosen audio stream of `path` (no resampling), mixes it down to
// one channel and fills `waveform` from left to right. The calling thread
// reads the file and cuts the stream into chunks; worker threads decode them
// at the same time, each with its own decoder and a few packets of the chunk
// before as preroll, and the chunks are joined to the sample, so the waveform
// is the one a single decoder gives. Returns when the file ends, on a failure
// (the waveform then says why) or soon after `stop` becomes true.
void AnalyseWaveform(const std::string& path, Waveform& waveform, const std::atomic<bool>& stop,
                     const WaveformOptions& options = {});

// AnalyseWaveform on a thread of its own. The destructor asks the thread to
// stop and joins it; the waveform stays valid for everyone sharing it.
class WaveformAnalysis {
public:
    WaveformAnalysis(std::string path, std::shared_ptr<Waveform> waveform);
    ~WaveformAnalysis();
    WaveformAnalysis(const WaveformAnalysis&) = delete;
    WaveformAnalysis& operator=(const WaveformAnalysis&) = delete;

    void RequestStop() { m_stop.store(true); }
    // True once the thread has returned, so joining it cannot wait.
    bool Done() const { return m_done.load(); }
    const std::shared_ptr<Waveform>& waveform() const { return m_waveform; }

private:
    std::shared_ptr<Waveform> m_waveform;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};
