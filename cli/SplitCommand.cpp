// zorvani-cli split FILE (--cue CUE | --labels FILE | --every TIME | --silence
// [--threshold DB] [--min-silence SECONDS] [--leave-out] | --at TIME,TIME,...)
// [--out DIR] [--reencode] [--export LIST]: writes every piece of the recording as its own
// MP3 through the cut job, so that each piece is what a cut of its range
// gives (an MP3 at its own settings copied losslessly, exact to the sample;
// anything else encoded once). The points are read and checked before
// anything is written: a refused cue sheet or label file writes nothing.
// One line per piece written; Ctrl-C, SIGTERM and SIGHUP stop, keeping the
// finished pieces and the current one up to where it was. Exits 1 when a
// piece failed or the split was stopped, 2 on a usage error. With --export
// the points are written as a cue sheet (a LIST ending in ".cue") or a label
// file instead, so that found silences can be looked at and edited first.

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "AVConvert.h"
#include "CliJob.h"
#include "CommandRegistry.h"
#include "CueSheet.h"
#include "LabelFile.h"
#include "PathProblems.h"
#include "PrintPath.h"
#include "SilenceFinder.h"
#include "SplitPieceJob.h"
#include "SplitPlan.h"
#include "SplitPointsExport.h"
#include "StopSignals.h"

namespace {

constexpr const char* kUsage =
    "split FILE (--cue CUE | --labels FILE | --every TIME | --silence [--threshold DB] "
    "[--min-silence SECONDS] [--leave-out] | --at TIME,TIME,...) [--out DIR] [--reencode] "
    "[--export LIST]";

// Cue sheets and label files are small; anything larger is not one.
constexpr std::streamsize kMaxListBytes = 16 << 20;

struct SplitOptions {
    std::string input;
    std::string folder = ".";
    std::string cue, labels, every, at;
    std::string exportPath;
    bool silence = false;
    bool leaveOut = false;
    bool reencode = false;
    SilenceSearch search{-50.0, 2.0};
};

// Reads a cue sheet or label file whole; false with a message naming it.
bool ReadListFile(const std::string& path, std::string& text) {
    struct stat facts {};
    if (stat(path.c_str(), &facts) != 0 || !S_ISREG(facts.st_mode)) {
        std::fprintf(stderr, "%s: no such file\n", cli::PrintablePath(path).c_str());
        return false;
    }
    if (facts.st_size > kMaxListBytes) {
        std::fprintf(stderr, "%s: too large for a cue sheet or label file\n",
                     cli::PrintablePath(path).c_str());
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    if (!file) {
        std::fprintf(stderr, "%s: cannot be read\n", cli::PrintablePath(path).c_str());
        return false;
    }
    text = content.str();
    return true;
}

bool ReadNumber(const std::string& option, const std::string& text, double& value) {
    try {
        size_t used = 0;
        value = std::stod(text, &used);
        if (used == text.size()) return true;
    } catch (const std::exception&) {
    }
    std::fprintf(stderr, "zorvani-cli: %s \"%s\" is not a number\n", option.c_str(),
                 cli::PrintablePath(text).c_str());
    return false;
}

// Options into `options`; 0 when they make one split, else the exit code.
int ParseSplitOptions(const std::vector<std::string>& args, SplitOptions& options) {
    std::vector<std::string> valueArgs;
    for (const std::string& arg : args) {
        if (arg == "--silence")
            options.silence = true;
        else if (arg == "--leave-out")
            options.leaveOut = true;
        else if (arg == "--reencode")
            options.reencode = true;
        else
            valueArgs.push_back(arg);
    }
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<std::string> files;
    if (!cli::ParseOptions(valueArgs,
                           {"--cue", "--labels", "--every", "--at", "--threshold", "--min-silence",
                            "--out", "--export"},
                           values, files))
        return 2;
    for (const auto& [name, value] : values) {
        if (name == "--cue") options.cue = value;
        if (name == "--labels") options.labels = value;
        if (name == "--every") options.every = value;
        if (name == "--at") options.at = value;
        if (name == "--out") options.folder = value;
        if (name == "--export") options.exportPath = value;
        if (name == "--threshold" && !ReadNumber(name, value, options.search.thresholdDb)) return 2;
        if (name == "--min-silence" && !ReadNumber(name, value, options.search.minSeconds))
            return 2;
    }
    const int sources = !options.cue.empty() + !options.labels.empty() + !options.every.empty() +
                        !options.at.empty() + options.silence;
    if (files.size() != 1 || sources != 1) {
        std::fprintf(stderr, "usage: zorvani-cli %s\n", kUsage);
        return 2;
    }
    if (options.search.thresholdDb >= 0.0 || !(options.search.minSeconds > 0.0)) {
        std::fprintf(stderr,
                     "zorvani-cli: --threshold must be below 0 dB and --min-silence above 0\n");
        return 2;
    }
    options.input = files[0];
    return 0;
}

// The silences of the input, scanned on a thread of their own so that a stop
// signal ends the scan too.
SilenceScan ScanForSilences(const SplitOptions& options) {
    std::atomic<bool> stop{false};
    auto scan = std::async(std::launch::async,
                           [&] { return FindSilences(options.input, options.search, &stop); });
    while (scan.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        if (cli::StopSignals::Raised()) stop = true;
    return scan.get();
}

// The plan the options ask for, or nothing after a message saying why not.
std::optional<SplitPlan> MakePlan(const SplitOptions& options, double lengthSeconds) {
    PlanReading reading;
    std::string text;
    if (!options.cue.empty()) {
        if (!ReadListFile(options.cue, text)) return std::nullopt;
        reading = ReadCueSheet(text, {options.cue, options.input, lengthSeconds});
    } else if (!options.labels.empty()) {
        if (!ReadListFile(options.labels, text)) return std::nullopt;
        reading = ReadLabelFile(text, options.labels, lengthSeconds);
    } else if (!options.every.empty()) {
        reading = PlanEvery(options.every, lengthSeconds);
    } else if (!options.at.empty()) {
        reading = PlanAt(options.at, lengthSeconds);
    } else {
        const SilenceScan scan = ScanForSilences(options);
        if (!scan.ok()) {
            std::fprintf(stderr, "%s\n", cli::PrintablePath(scan.error).c_str());
            return std::nullopt;
        }
        reading = PlanFromScan(scan, options.leaveOut);
    }
    if (!reading.ok()) {
        std::fprintf(stderr, "%s\n", cli::PrintablePath(reading.error).c_str());
        return std::nullopt;
    }
    return reading.plan;
}

// Writes the plan's points to the export path; 0, or 1 after a message.
int ExportPlan(const SplitOptions& options, const SplitPlan& plan) {
    const PointsExport written = ExportSplitPoints(plan, options.input, options.exportPath);
    if (!written.ok()) {
        std::fprintf(stderr, "%s\n", cli::PrintablePath(written.error).c_str());
        return 1;
    }
    std::printf("%zu pieces: %s\n", plan.pieces.size(), cli::PrintablePath(written.path).c_str());
    return 0;
}

int RunSplit(const std::vector<std::string>& args) {
    const cli::StopSignals stopSignals;
    cli::QuietLibraryLog();
    SplitOptions options;
    if (const int usage = ParseSplitOptions(args, options); usage != 0) return usage;

    AVConvert engine;
    if (!cli::ProbeForJob(engine, options.input)) return 1;
    const double lengthSeconds = double(engine.m_durationUs) / 1e6;
    const std::optional<SplitPlan> plan = MakePlan(options, lengthSeconds);
    if (!plan) return 1;
    if (!options.exportPath.empty()) return ExportPlan(options, *plan);
    // Said once, not once per piece.
    if (const std::string problem = OutputFolderProblem(options.folder, options.folder);
        !problem.empty()) {
        std::fprintf(stderr, "%s\n", cli::PrintablePath(problem).c_str());
        return 1;
    }

    const size_t total = plan->pieces.size();
    size_t written = 0, failed = 0;
    for (size_t index = 0; index < total; ++index) {
        if (cli::StopSignals::Raised()) break;
        CutJob job = SplitPieceJob(*plan, index, options.input, options.folder);
        job.frameCopyAllowed = !options.reencode;
        engine.Start(job);
        const std::string label =
            std::to_string(index + 1) + "/" + std::to_string(total) + " " + job.outputName;
        const bool stopped = cli::FollowWorker(engine, label);
        const uint8_t status = engine.m_fileStatus[0];
        if (status == kStatusCompleted) {
            ++written;
            std::printf("piece %zu/%zu, %s: %s\n", index + 1, total, cli::WayLine(engine).c_str(),
                        cli::PrintablePath(engine.m_outputPaths[0]).c_str());
        } else if (stopped && status == kStatusPending && !engine.m_writtenPath.empty()) {
            std::printf("piece %zu/%zu stopped; kept what was cut so far: %s\n", index + 1, total,
                        cli::PrintablePath(engine.m_writtenPath).c_str());
        } else if (status == kStatusFailed) {
            ++failed;
            std::fprintf(stderr, "piece %zu/%zu: %s\n", index + 1, total,
                         cli::EntryFailureLine(engine, 0, options.input).c_str());
        }
        std::fflush(stdout);
        if (stopped) break;
    }
    if (cli::StopSignals::Raised()) {
        std::printf("Stopped; %zu of %zu pieces finished\n", written, total);
        return 1;
    }
    if (failed > 0) {
        std::fprintf(stderr, "%zu of %zu pieces failed\n", failed, total);
        return 1;
    }
    return 0;
}

const cli::CommandRegistration reg{
    "split", kUsage,
    "split a recording into one MP3 per piece, at a cue sheet's tracks, a label file's "
    "labels, fixed lengths, silences or given times; MP3 pieces are copied, exact to the sample",
    &RunSplit};

}  // namespace
