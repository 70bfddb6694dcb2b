// zorvani-cli cut FILE --start hh:mm:ss.fff --end hh:mm:ss.fff [--out DIR] [--reencode]
// [--fade-in SECONDS] [--fade-out SECONDS] [--fade-curve linear|cosine] [--click-guard]:
// cuts the range into DIR/<name>.mp3 (or the next free name) the way the
// cutter window does, with a progress bar; Ctrl-C, SIGTERM and SIGHUP stop
// and keep what was cut so far. An MP3 cut at its own settings copies its
// frames (lossless) unless --reencode is given; the command says which way it
// cut, on the line before the path. The last line printed is the path
// written. Exits 1 when the cut fails or is stopped.

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "AVConvert.h"
#include "CliJob.h"
#include "CommandRegistry.h"
#include "GainEnvelope.h"
#include "PrintPath.h"
#include "StopSignals.h"
#include "TimeCode.h"

namespace {

constexpr const char* kCutUsage =
    "cut FILE --start hh:mm:ss.fff --end hh:mm:ss.fff [--out DIR] [--reencode] "
    "[--fade-in SECONDS] [--fade-out SECONDS] [--fade-curve linear|cosine] [--click-guard]";

int RunCut(const std::vector<std::string>& args) {
    // Before anything is opened: a stop signal during the probe ends the
    // command with its message, never by the signal.
    const cli::StopSignals stopSignals;
    cli::QuietLibraryLog();
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> files;
    std::vector<std::string> valueArgs = args;
    const auto takeFlag = [&](const char* flag) {
        const auto found = std::remove(valueArgs.begin(), valueArgs.end(), flag);
        const bool given = found != valueArgs.end();
        valueArgs.erase(found, valueArgs.end());
        return given;
    };
    const bool forceReencode = takeFlag("--reencode");
    FadeSeconds fades;
    fades.clickGuard = takeFlag("--click-guard");
    if (!cli::ParseOptions(valueArgs,
                           {"--start", "--end", "--out", "--fade-in", "--fade-out", "--fade-curve"},
                           options, files))
        return 2;
    std::string start, end, folder = ".";
    bool curveKnown = true;
    for (const auto& [name, value] : options) {
        if (name == "--start") start = value;
        if (name == "--end") end = value;
        if (name == "--out") folder = value;
        if (name == "--fade-in" || name == "--fade-out") {
            const std::optional<double> seconds = cli::ParseSeconds(name.c_str(), value);
            if (!seconds) return 2;
            (name == "--fade-in" ? fades.in : fades.out) = *seconds;
        }
        if (name == "--fade-curve") {
            curveKnown = value == "linear" || value == "cosine";
            fades.curve = value == "linear" ? FadeCurve::Linear : FadeCurve::Cosine;
        }
    }
    if (files.size() != 1 || start.empty() || end.empty() || !curveKnown) {
        std::fprintf(stderr, "usage: zorvani-cli %s\n", kCutUsage);
        return 2;
    }
    const std::string& input = files[0];
    // A time that is not one of the written forms is an error, never some
    // other value.
    const auto readTime = [](const char* option, const std::string& text) {
        const std::optional<int32_t> ms = ParseTimeCodeStrict(text);
        if (!ms)
            std::fprintf(stderr, "zorvani-cli: %s \"%s\" is not a time: %s\n", option,
                         cli::PrintablePath(text).c_str(), kTimeCodeForms);
        return ms;
    };
    const std::optional<int32_t> startMs = readTime("--start", start);
    const std::optional<int32_t> endMs = readTime("--end", end);
    if (!startMs || !endMs) return 2;

    AVConvert engine;
    if (!cli::ProbeForJob(engine, input)) return 1;
    // Fades that do not fit the clip are refused before anything is written;
    // an end past the audio ends the clip with the audio.
    const double clipEnd = std::min(MsToEngineSeconds(*endMs), double(engine.m_defaultEndUs) / 1e6);
    const std::string fadeProblem = FadeProblem(fades, clipEnd - MsToEngineSeconds(*startMs));
    if (!fadeProblem.empty()) {
        std::fprintf(stderr, "zorvani-cli: %s: %s\n", cli::PrintablePath(input).c_str(),
                     fadeProblem.c_str());
        return 2;
    }
    if (cli::StopSignals::Raised()) {
        std::printf("Stopped before any audio was cut; no file written\n");
        return 1;
    }
    // The source's own bit rate, rate and channels, as in the cutter window.
    CutJob job{input, folder, MsToEngineSeconds(*startMs), MsToEngineSeconds(*endMs)};
    job.frameCopyAllowed = !forceReencode;
    job.fades = fades;
    engine.Start(job);
    const bool stopped = cli::FollowWorker(engine, input);

    const uint8_t status = engine.m_fileStatus[0];
    if (status != kStatusFailed) {
        std::printf("%s\n", cli::WayLine(engine).c_str());
    }
    if (status == kStatusCompleted) {
        std::printf("%s\n", cli::PrintablePath(engine.m_outputPaths[0]).c_str());
        return 0;
    }
    if (stopped && status == kStatusPending) {
        if (engine.m_writtenPath.empty())
            std::printf("Stopped before any audio was cut; no file written\n");
        else
            std::printf("Stopped; kept what was cut so far:\n%s\n",
                        cli::PrintablePath(engine.m_writtenPath).c_str());
        return 1;
    }
    std::fprintf(stderr, "%s\n", cli::EntryFailureLine(engine, 0, input).c_str());
    return 1;
}

const cli::CommandRegistration reg{
    "cut", kCutUsage,
    "cut a range of a file into an MP3; an MP3 at its own settings is cut by copying its "
    "frames, exact to the sample, unless --reencode; fades re-encode only the frames under them "
    "(curve cosine, equal power, unless linear; --click-guard: 5 ms fades at the edges)",
    &RunCut};

}  // namespace
