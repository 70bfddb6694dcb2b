// Fuzzes opening a media file: ProbeFile (the file list's probe) and OpenInput
// (the first step of every worker entry) on arbitrary bytes. Besides crashes,
// sanitizer reports and hangs, a finding is a probe that accepts a file with
// facts the file list cannot use, or an open that disagrees with the probe.
#include <cstdint>
#include <cstdlib>

#include "AVConvert.h"
#include "FuzzInput.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

void Trap(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputFile input(data, size, 0);
    if (!input.ok()) return 0;

    AVConvert engine;
    engine.m_probePath = input.path();
    const int probe = engine.ProbeFile();
    Trap(probe == 0 || probe == -1 || probe == -2 || probe == -4 || probe == -5);
    if (probe == 0) {
        Trap(engine.m_defaultStartUs == 0);
        Trap(engine.m_defaultEndUs == engine.m_durationUs);
        // A file the list accepts (its duration is known) must come with
        // audio facts it can show. The facts of a rejected file are not used.
        if (engine.m_defaultEndUs >= 0)
            Trap(engine.m_audioChannels >= 0 && engine.m_audioSampleRate >= 0);
    }

    engine.m_inputPaths = {input.path()};
    engine.m_outputPaths = {""};
    engine.m_fileCount = 1;
    engine.m_currentIndex = 0;
    const bool opened = engine.OpenInput();
    // The worker can only convert what the probe accepted.
    if (opened) Trap(probe == 0);
    return 0;
}
