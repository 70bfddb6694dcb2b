/*
 * Test helpers that drive the engine through its public fields: `Probe` sets `m_probePath` before
 * `ProbeFile`, `JoinOf` builds a join from fresh probes, `WaitWithin` polls the worker, and
 * `VerifyMp3` runs the command-line tool's verifier. `FinishesWithin` guards single calls that
 * might never return. Every helper reuses the caller's engine, so probe results left by `JoinOf`
 * stay in it.
 */
#include "JobRunner.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>

#include "TestSupport.h"

namespace hardening {

namespace fs = std::filesystem;

namespace {

std::string CliPath() {
    const char* build = std::getenv("ZORVANI_BINARY_DIR");
    // Without `ZORVANI_BINARY_DIR`, the tool is looked up relative to the current directory.
    return std::string(build ? build : ".") + "/cli/zorvani-cli";
}

}  // namespace

int Probe(AVConvert& engine, const std::string& input) {
    engine.m_probePath = input;
    return engine.ProbeFile();
}

JoinJob JoinOf(AVConvert& engine, const std::vector<std::string>& inputs,
               const std::string& outFolder, const JoinSettings& settings) {
    JoinJob job;
    job.outputFolder = outFolder;
    job.encoding = {settings.bitRate, settings.sampleRate, settings.channels};
    for (const std::string& input : inputs) {
        double seconds = 0.0;
        // A row gets length 0 when its input is empty, its probe fails or the duration is not
        // positive; 1,500,000 µs becomes 1.5 s.
        if (!input.empty() && Probe(engine, input) == 0 && engine.m_durationUs > 0)
            seconds = double(engine.m_durationUs) / 1e6;
        job.rows.push_back({input, 0.0, seconds});
    }
    return job;
}

bool WaitWithin(AVConvert& engine, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (engine.IsWorkerRunning()) {
        if (std::chrono::steady_clock::now() > deadline) {
            engine.m_stopRequested = true;
            // Stopping and joining the worker lets the engine be destroyed without a running
            // thread.
            engine.WaitForWorker();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    engine.WaitForWorker();
    return true;
}

void FinishesWithin(const std::string& what, std::chrono::milliseconds limit,
                    const std::function<void()>& work) {
    // The task is shared so the thread keeps it alive even if this function ends the process
    // first.
    auto task = std::make_shared<std::packaged_task<void()>>(work);
    std::future<void> done = task->get_future();
    std::thread runner([task] { (*task)(); });
    if (done.wait_for(limit) != std::future_status::ready) {
        std::fprintf(stderr, "HANG: %s did not return within %lld ms\n", what.c_str(),
                     static_cast<long long>(limit.count()));
        std::fflush(stderr);
        // `_Exit` runs no destructors, so the still-joinable `runner` never reaches its
        // destructor, which would call `std::terminate`.
        std::_Exit(3);
    }
    runner.join();
}

bool VerifyMp3(const std::string& path, std::string& report, double expectedSeconds,
               double toleranceSeconds) {
    std::vector<std::string> argv = {CliPath(), "verify", path};
    if (expectedSeconds >= 0) {
        // `std::to_string` writes six decimals: 0.001 becomes "0.001000".
        argv.insert(argv.end(), {"--length", std::to_string(expectedSeconds), "--tolerance",
                                 std::to_string(toleranceSeconds)});
    }
    report.clear();
    return testsupport::RunProgram(argv, &report) == 0;
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // With an `error_code`, a missing folder gives an empty list instead of throwing.
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string StatusText(uint8_t status) {
    switch (status) {
        case 0xFF:
            return "pending";
        case 1:
            return "completed";
        case 2:
            return "failed";
        default:
            return "invalid " + std::to_string(status);
    }
}

}  // namespace hardening
