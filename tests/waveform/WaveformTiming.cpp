// waveform_timing [--workers N] FILE...: analyses each file as the slider's
// background thread does and prints how long it took and how much memory the
// result holds. N decoding threads (default: one per core, as the program
// does). bench/waveform.sh runs it against a plain decode by ffmpeg.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Waveform.h"
#include "WaveformAnalysis.h"

int main(int argc, char** argv) {
    WaveformOptions options;
    int first = 1;
    if (argc > 2 && std::string(argv[1]) == "--workers") {
        options.workers = std::atoi(argv[2]);
        first = 3;
    }
    if (argc <= first) {
        std::fprintf(stderr, "usage: waveform_timing [--workers N] FILE...\n");
        return 2;
    }
    int status = 0;
    for (int i = first; i < argc; ++i) {
        Waveform waveform;
        const std::atomic<bool> stop{false};
        const auto begin = std::chrono::steady_clock::now();
        AnalyseWaveform(argv[i], waveform, stop, options);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
        if (waveform.state() != WaveformState::Complete) {
            std::fprintf(stderr, "%s\n", waveform.error().c_str());
            status = 1;
            continue;
        }
        const double seconds = waveform.durationSeconds();
        const double megabytes = waveform.memoryBytes() / 1048576.0;
        std::printf("%s: %.1f s of audio in %.3f s, waveform %.2f MB (%.2f MB per hour)\n", argv[i],
                    seconds, took.count(), megabytes,
                    seconds > 0 ? megabytes * 3600.0 / seconds : 0.0);
    }
    return status;
}
