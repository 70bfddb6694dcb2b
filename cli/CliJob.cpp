#include "CliJob.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "InputFile.h"

namespace cli {
namespace {

volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) {
    g_interrupted = 1;
}

void DrawBar(int percent, const std::string& label) {
    constexpr int kWidth = 40;
    const int filled = std::clamp(percent, 0, 100) * kWidth / 100;
    std::printf("\r[%s%s] %3d%%  %s", std::string(size_t(filled), '#').c_str(),
                std::string(size_t(kWidth - filled), ' ').c_str(), std::clamp(percent, 0, 100),
                label.c_str());
    std::fflush(stdout);
}

}  // namespace

void QuietLibraryLog() {
    av_log_set_level(AV_LOG_QUIET);
}

std::string ProbeFailureLine(const AVConvert& engine, const std::string& path, int result) {
    std::string line =
        path + ": error " + std::to_string(result) + " (" + ProbeResultText(result) + ")";
    if (!engine.m_probeError.empty()) line += ": " + engine.m_probeError;
    return line;
}

bool ProbeForJob(AVConvert& engine, const std::string& path) {
    engine.m_probePath = path;
    const int result = engine.ProbeFile();
    if (result < 0) {
        std::fprintf(stderr, "%s\n", ProbeFailureLine(engine, path, result).c_str());
        return false;
    }
    if (engine.m_defaultStartUs < 0 || engine.m_defaultEndUs < 0) {
        std::fprintf(stderr, "%s: its duration cannot be determined\n", path.c_str());
        return false;
    }
    return true;
}

bool FollowWorker(AVConvert& engine, const std::string& label) {
    g_interrupted = 0;
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous);

    const bool terminal = isatty(STDOUT_FILENO);
    int shown = -2;
    bool stopped = false;
    for (;;) {
        const bool running = engine.IsWorkerRunning();
        if (g_interrupted && !stopped) {
            engine.m_stopRequested = true;
            stopped = true;
        }
        // Outside 0..100 there is nothing to show.
        const int percent = engine.m_percent.load();
        if (percent >= 0 && percent <= 100 && percent != shown) {
            if (terminal)
                DrawBar(percent, label);
            else
                std::printf("%s: %d%%\n", label.c_str(), percent);
            shown = percent;
        }
        if (!running) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (terminal && shown >= 0) std::printf("\n");
    std::fflush(stdout);
    engine.WaitForWorker();
    sigaction(SIGINT, &previous, nullptr);
    return stopped;
}

std::string EntryFailureLine(const AVConvert& engine, int index, const std::string& file) {
    if (engine.m_fileStatus[size_t(index)] != kStatusFailed) return file + ": Not reached";
    const std::string reason =
        size_t(index) < engine.m_entryReasons.size() ? engine.m_entryReasons[size_t(index)] : "";
    return reason.empty() ? file + ": Failure" : "Failure: " + reason;
}

bool ParseOptions(const std::vector<std::string>& args,
                  const std::vector<std::string>& valueOptions,
                  std::vector<std::pair<std::string, std::string>>& options,
                  std::vector<std::string>& positional) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            positional.push_back(arg);
            continue;
        }
        if (std::find(valueOptions.begin(), valueOptions.end(), arg) == valueOptions.end()) {
            std::fprintf(stderr, "zorvani-cli: unknown option '%s'\n", arg.c_str());
            return false;
        }
        if (i + 1 >= args.size()) {
            std::fprintf(stderr, "zorvani-cli: option '%s' needs a value\n", arg.c_str());
            return false;
        }
        options.emplace_back(arg, args[++i]);
    }
    return true;
}

}  // namespace cli
