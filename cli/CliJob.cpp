/*
 * Shared steps of the cut and join commands. ProbeForJob probes one file and rejects it when the
 * probe fails or the file's default range is unknown, printing ProbeFailureLine. FollowWorker then
 * polls the running worker, turns a raised stop signal into the engine's stop flag once, and
 * redraws progress only when the percent changes. After the worker has returned, WayLine and
 * EntryFailureLine word the result from the engine's counters, statuses and reasons. ParseOptions
 * and ParseSeconds check the command line before any of this.
 */
#include "CliJob.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "InputFile.h"
#include "PathProblems.h"
#include "PrintPath.h"
#include "StopSignals.h"
#include "TimeCode.h"

namespace cli {
namespace {

// Clamps the percent so neither the bar nor the number overruns. With 40 columns, 37% fills
// 37*40/100 = 14 columns (integer division) with '#' and pads 26 with spaces. The leading \r makes
// each redraw overwrite the same line.
void DrawBar(int percent, const std::string& label) {
    constexpr int kWidth = 40;
    const int filled = std::clamp(percent, 0, 100) * kWidth / 100;
    std::printf("\r[%s%s] %3d%%  %s", std::string(size_t(filled), '#').c_str(),
                std::string(size_t(kWidth - filled), ' ').c_str(), std::clamp(percent, 0, 100),
                PrintablePath(label).c_str());
    std::fflush(stdout);
}

}  // namespace

void QuietLibraryLog() {
    av_log_set_level(AV_LOG_QUIET);
}

std::string ProbeFailureLine(const AVConvert& engine, const std::string& path, int result) {
    // What is wrong with the file itself, when something is, says more than
    // what the media layer made of it.
    const std::string problem = InputFileProblem(path, PrintablePath(path));
    if (!problem.empty()) return problem;
    std::string line = PrintablePath(path) + ": error " + std::to_string(result) + " (" +
                       ProbeResultText(result) + ")";
    // The engine's own cause is added only when the probe left one.
    if (!engine.m_probeError.empty()) line += ": " + PrintablePath(engine.m_probeError);
    return line;
}

bool ProbeForJob(AVConvert& engine, const std::string& path) {
    // ProbeFile takes no path, so m_probePath has to be set before it is called.
    engine.m_probePath = path;
    const int result = engine.ProbeFile();
    if (result < 0) {
        std::fprintf(stderr, "%s\n", ProbeFailureLine(engine, path, result).c_str());
        return false;
    }
    // A non-negative probe result is not enough: a negative default start or end means the job has
    // no range to use.
    if (engine.m_defaultStartUs < 0 || engine.m_defaultEndUs < 0) {
        std::fprintf(stderr, "%s: its duration cannot be determined\n",
                     PrintablePath(path).c_str());
        return false;
    }
    return true;
}

bool FollowWorker(AVConvert& engine, const std::string& label) {
    const bool terminal = isatty(STDOUT_FILENO);
    // -2 is never a valid percent, so the first value in range is always shown.
    int shown = -2;
    bool stopped = false;
    for (;;) {
        // Running is read before the percent. When the worker has ended, this pass still shows its
        // last percent before the loop breaks.
        const bool running = engine.IsWorkerRunning();
        // The flag is set only once. The loop keeps going so the worker can finish its file.
        if (StopSignals::Raised() && !stopped) {
            engine.m_stopRequested = true;
            stopped = true;
        }
        // Outside 0..100 there is nothing to show.
        const int percent = engine.m_percent.load();
        if (percent >= 0 && percent <= 100 && percent != shown) {
            if (terminal)
                DrawBar(percent, label);
            else
                std::printf("%s: %d%%\n", PrintablePath(label).c_str(), percent);
            // A pipe reader sees each line as it comes, not all at the end.
            std::fflush(stdout);
            shown = percent;
        }
        if (!running) break;
        // Waiting at most 10 ms bounds how late a stop signal or a new percent is noticed.
        engine.AwaitWorkerEnd(std::chrono::milliseconds(10));
    }
    // The bar line is ended only when a bar was drawn.
    if (terminal && shown >= 0) std::printf("\n");
    std::fflush(stdout);
    // This last wait comes before the caller reads any of the engine's results.
    engine.WaitForWorker();
    return stopped;
}

std::string EntryFailureLine(const AVConvert& engine, int index, const std::string& file) {
    const std::string shown = PrintablePath(file);
    // An entry not marked failed is either the one the stop came in or one never reached.
    if (engine.m_fileStatus[size_t(index)] != kStatusFailed) {
        // A stop leaves the entry it came in pending, and the rest unreached.
        const bool stoppedHere = engine.m_stopRequested && index == engine.m_currentIndex;
        if (!stoppedHere) return shown + ": Not reached";
        // Kept is the entry's length in the output, read only when m_entrySeconds is long enough.
        // For example, 2.5 s becomes 2,500,000 µs before conversion to milliseconds for the time
        // code.
        const double kept = size_t(index) < engine.m_entrySeconds.size()
                                ? engine.m_entrySeconds[size_t(index)]
                                : 0.0;
        // A stop before any of its audio reached the output leaves it as
        // untouched as the entries after it.
        if (engine.m_writtenPath.empty() || kept <= 0.0) return shown + ": Not reached";
        return shown + ": Stopped, partly kept (" +
               FormatTimeCode(EngineUsToMs(std::llround(kept * 1e6))) + ")";
    }
    const std::string reason =
        size_t(index) < engine.m_entryReasons.size() ? engine.m_entryReasons[size_t(index)] : "";
    // With a reason, the line is the reason alone, without the file name.
    return reason.empty() ? shown + ": Failure" : "Failure: " + PrintablePath(reason);
}

bool ParseOptions(const std::vector<std::string>& args,
                  const std::vector<std::string>& valueOptions,
                  std::vector<std::pair<std::string, std::string>>& options,
                  std::vector<std::string>& positional) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // "--" ends the options: what follows are files, whatever their names.
        if (arg == "--") {
            // The +1 skips the "--" itself.
            positional.insert(positional.end(), args.begin() + long(i) + 1, args.end());
            return true;
        }
        // A lone "-" and single-dash words count as files.
        if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            positional.push_back(arg);
            continue;
        }
        // Only options in valueOptions are known, and each takes a value, so callers remove their
        // plain flags before calling.
        if (std::find(valueOptions.begin(), valueOptions.end(), arg) == valueOptions.end()) {
            std::fprintf(stderr, "zorvani-cli: unknown option '%s'\n", PrintablePath(arg).c_str());
            return false;
        }
        // An empty value names nothing: an empty folder would be the
        // current one, or the root once a name is appended to it.
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            std::fprintf(stderr, "zorvani-cli: option '%s' needs a value\n", arg.c_str());
            return false;
        }
        // ++i consumes the value so it is not read as a file. Repeated options are all kept, in
        // order.
        options.emplace_back(arg, args[++i]);
    }
    return true;
}

std::string WayLine(const AVConvert& engine) {
    // Lossless with no frame re-encoded is a pure copy.
    if (engine.m_lossless && engine.m_framesEncoded == 0) return "lossless frame copy";
    const bool faded = engine.Fades();
    // For example, 3 encoded and 97 copied gives "frames copied, 3 of 100 re-encoded at the seams
    // and edges".
    if (engine.m_lossless)
        return "frames copied, " + std::to_string(engine.m_framesEncoded) + " of " +
               std::to_string(engine.m_framesEncoded + engine.m_framesCopied) +
               (faded ? " re-encoded at the seams, edges and fades"
                      : " re-encoded at the seams and edges");
    if (!engine.m_reencodeReason.empty())
        return "re-encoded: " + PrintablePath(engine.m_reencodeReason);
    return "re-encoded";
}

std::optional<double> ParseSeconds(const char* option, const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // This rejects empty text (end stays at the start) and trailing characters such as "2s". It
    // also rejects inf and nan, which strtod would otherwise accept.
    if (end == text.c_str() || *end != '\0' || !std::isfinite(value)) {
        std::fprintf(stderr, "zorvani-cli: %s \"%s\" is not a number of seconds\n", option,
                     PrintablePath(text).c_str());
        return std::nullopt;
    }
    return value;
}

}  // namespace cli
