// zorvani-cli probe FILE...: what the file list would learn about each file,
// or why it would refuse it. Exits 1 when any file is refused.

#include <cstdio>
#include <string>
#include <vector>

#include "AVConvert.h"
#include "CliJob.h"
#include "CommandRegistry.h"
#include "InputFile.h"
#include "PrintPath.h"
#include "TimeCode.h"

namespace {

int RunProbe(const std::vector<std::string>& args) {
    cli::QuietLibraryLog();
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> files;
    if (!cli::ParseOptions(args, {}, options, files)) return 2;
    if (files.empty()) {
        std::fprintf(stderr, "usage: zorvani-cli probe FILE...\n");
        return 2;
    }
    AVConvert engine;
    int rejected = 0;
    for (const auto& path : files) {
        engine.m_probePath = path;
        const std::string shown = cli::PrintablePath(path);
        const int result = engine.ProbeFile();
        if (result < 0) {
            std::printf("%s\n", cli::ProbeFailureLine(engine, path, result).c_str());
            ++rejected;
            continue;
        }
        // A container the cutter would refuse for want of sound (a silent
        // video) is no success either.
        if (engine.m_audioSampleRate <= 0 || engine.m_audioChannels <= 0) {
            std::printf("%s: error (no audio stream)\n", shown.c_str());
            ++rejected;
            continue;
        }
        if (engine.m_defaultEndUs < 0) {
            std::printf("%s: error (duration cannot be determined)\n", shown.c_str());
            ++rejected;
            continue;
        }
        std::printf("%s: duration %s, codec %s, %d bit/s, %d Hz, %d channel(s)\n", shown.c_str(),
                    FormatTimeCode(EngineUsToMs(engine.m_durationUs)).c_str(),
                    CodecIdName(engine.m_audioCodecId), engine.m_audioBitRate,
                    engine.m_audioSampleRate, engine.m_audioChannels);
    }
    return rejected == 0 ? 0 : 1;
}

const cli::CommandRegistration reg{"probe", "probe FILE...",
                                   "show duration, codec, bit rate, rate and channels", &RunProbe};

}  // namespace
