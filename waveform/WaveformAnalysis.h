#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "Waveform.h"

// Decodes the chosen audio stream of `path` (no resampling), mixes it down to
// one channel and fills `waveform` from left to right, publishing every second
// or so of audio. Runs on the calling thread; returns when the file ends, on a
// failure (the waveform then says why) or soon after `stop` becomes true.
void AnalyseWaveform(const std::string& path, Waveform& waveform, const std::atomic<bool>& stop);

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
