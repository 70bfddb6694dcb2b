// zorvani-cli join FILE FILE... [--out DIR] [--bitrate 128k] [--rate 44100]
// [--channels 2] [--reencode] [--crossfade SECONDS]: joins the files in order into one MP3 the way
// the joiner window does: MP3 files of one rate and channel count are joined
// by copying their frames unless settings or --reencode are given (the
// command says which way it went), reporting "Completed", "Failure: <reason>", "Stopped, partly
// kept (<length>)" or "Not reached" per file; the last line printed is the
// path written. Ctrl-C,
// SIGTERM and SIGHUP stop and keep what was joined so far. Exits 1 when any
// file failed, nothing was written or the join was stopped.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "AVConvert.h"
#include "CliJob.h"
#include "CommandRegistry.h"
#include "EncoderChoice.h"
#include "GainEnvelope.h"
#include "PrintPath.h"
#include "StopSignals.h"
#include "TimeCode.h"

namespace {

constexpr const char* kJoinUsage =
    "join FILE FILE... [--out DIR] [--bitrate 128k] [--rate 44100] [--channels 2] [--reencode] "
    "[--crossfade SECONDS]";

// "128k", "128000": bit/s; 0 when the text is not a positive number.
int32_t ParseNumber(const std::string& text, bool allowKilo) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || value <= 0 || value > 100000000) return 0;
    const std::string rest = end;
    if (rest.empty()) return int32_t(value);
    if (allowKilo && (rest == "k" || rest == "K")) return int32_t(value * 1000);
    return 0;
}

int RunJoin(const std::vector<std::string>& args) {
    // Before anything is opened: a stop signal while the files are probed
    // ends the command with its message, never by the signal.
    const cli::StopSignals stopSignals;
    cli::QuietLibraryLog();
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> files;
    std::vector<std::string> valueArgs = args;
    const auto reencode = std::find(valueArgs.begin(), valueArgs.end(), "--reencode");
    const bool forceReencode = reencode != valueArgs.end();
    if (forceReencode) valueArgs.erase(reencode);
    if (!cli::ParseOptions(valueArgs, {"--out", "--bitrate", "--rate", "--channels", "--crossfade"},
                           options, files))
        return 2;
    double crossfade = 0.0;
    bool settingsGiven = false;
    // The output settings' start-up values.
    std::string folder = ".";
    int32_t bitRate = 128000, rate = 44100, channels = 2;
    for (const auto& [name, value] : options) {
        if (name == "--out") folder = value;
        if (name == "--bitrate") bitRate = ParseNumber(value, true);
        if (name == "--rate") rate = ParseNumber(value, false);
        if (name == "--channels") channels = ParseNumber(value, false);
        if (name == "--crossfade") {
            const std::optional<double> seconds = cli::ParseSeconds("--crossfade", value);
            if (!seconds) return 2;
            crossfade = *seconds;
            continue;
        }
        if (name != "--out") settingsGiven = true;
    }
    if (files.size() < 2 || bitRate <= 0 || rate <= 0 || channels <= 0 ||
        int(files.size()) > AVConvert::kMaxJobEntries) {
        std::fprintf(stderr, "usage: zorvani-cli %s\n", kJoinUsage);
        return 2;
    }
    const std::string crossfadeProblem = CrossfadeProblem(crossfade, -1);
    if (!crossfadeProblem.empty()) {
        std::fprintf(stderr, "zorvani-cli: %s\n", crossfadeProblem.c_str());
        return 2;
    }

    // Settings the encoder cannot make are refused, not quietly replaced.
    const std::string problem =
        Mp3SettingsProblem(EncoderSettings{kCodecIdMp3, bitRate, rate, channels});
    if (!problem.empty()) {
        std::fprintf(stderr, "zorvani-cli: %s\n", problem.c_str());
        return 2;
    }

    AVConvert engine;
    // Without settings the files keep their own: copied when they can be,
    // else encoded at the start-up values.
    JoinJob job{{}, folder, ".mp3", std::nullopt};
    if (settingsGiven) job.encoding = JobEncoding{bitRate, rate, channels};
    job.frameCopyAllowed = !forceReencode;
    job.crossfadeSeconds = crossfade;
    for (const std::string& file : files) {
        // Every file is probed as the joiner list does when it is added; the
        // row's range is the whole file.
        if (cli::StopSignals::Raised()) {
            std::printf("Stopped before any audio was joined; no file written\n");
            return 1;
        }
        if (!cli::ProbeForJob(engine, file)) return 1;
        job.rows.push_back({file, 0.0, MsToEngineSeconds(EngineUsToMs(engine.m_defaultEndUs))});
    }
    // A crossfade longer than either neighbour of a seam is refused before
    // anything is written.
    for (size_t i = 0; crossfade > 0 && i + 1 < job.rows.size(); ++i) {
        const JoinRow& a = job.rows[i];
        const JoinRow& b = job.rows[i + 1];
        const bool firstShorter = a.endSeconds - a.startSeconds <= b.endSeconds - b.startSeconds;
        const JoinRow& shorter = firstShorter ? a : b;
        const std::string problem =
            CrossfadeProblem(crossfade, shorter.endSeconds - shorter.startSeconds);
        if (!problem.empty()) {
            std::fprintf(stderr, "zorvani-cli: %s: %s\n", cli::PrintablePath(shorter.input).c_str(),
                         problem.c_str());
            return 2;
        }
    }
    if (!engine.Start(job)) {
        for (const std::string& reason : engine.m_entryReasons)
            if (!reason.empty()) std::fprintf(stderr, "%s\n", cli::PrintablePath(reason).c_str());
        return 1;
    }
    const bool stopped = cli::FollowWorker(engine, "join");

    if (!engine.m_writtenPath.empty()) std::printf("%s\n", cli::WayLine(engine).c_str());
    int failed = 0;
    for (int i = 0; i < int(files.size()); ++i) {
        const std::string& file = files[size_t(i)];
        if (engine.m_fileStatus[size_t(i)] == kStatusCompleted) {
            std::printf("%s: Completed\n", cli::PrintablePath(file).c_str());
            continue;
        }
        ++failed;
        std::printf("%s\n", cli::EntryFailureLine(engine, i, file).c_str());
    }
    if (engine.m_writtenPath.empty()) {
        if (stopped) std::printf("Stopped before any audio was joined; no file written\n");
        return 1;
    }
    if (stopped)
        std::printf("Stopped; kept what was joined so far (%s):\n",
                    FormatTimeCode(EngineUsToMs(std::llround(engine.m_audioClock * 1e6))).c_str());
    std::printf("%s\n", cli::PrintablePath(engine.m_writtenPath).c_str());
    return failed == 0 && !stopped ? 0 : 1;
}

const cli::CommandRegistration reg{
    "join", kJoinUsage,
    "join files in order into one MP3, gaplessly or overlapping by an equal-power crossfade",
    &RunJoin};

}  // namespace
