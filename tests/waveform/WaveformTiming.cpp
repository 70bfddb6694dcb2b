// waveform_timing FILE...: analyses each file as the slider's background
// thread does and prints how long it took and how much memory the result holds.
#include <atomic>
#include <chrono>
#include <cstdio>

#include "Waveform.h"
#include "WaveformAnalysis.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: waveform_timing FILE...\n");
        return 2;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        Waveform waveform;
        const std::atomic<bool> stop{false};
        const auto begin = std::chrono::steady_clock::now();
        AnalyseWaveform(argv[i], waveform, stop);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
        if (waveform.state() != WaveformState::Complete) {
            std::fprintf(stderr, "%s\n", waveform.error().c_str());
            status = 1;
            continue;
        }
        std::printf("%s: %.1f s of audio in %.3f s, waveform %.1f MB\n", argv[i],
                    waveform.durationSeconds(), took.count(), waveform.memoryBytes() / 1048576.0);
    }
    return status;
}
