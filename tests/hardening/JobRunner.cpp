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

std::string OutputPathFor(const std::string& input, const std::string& outFolder) {
    return outFolder + "/" + fs::path(input).stem().string() + ".mp3";
}

std::string CliPath() {
    const char* build = std::getenv("ZORVANI_BINARY_DIR");
    return std::string(build ? build : ".") + "/cli/zorvani-cli";
}

}  // namespace

int PrepareCut(AVConvert& engine, const std::string& input, const std::string& outFolder,
               double startSeconds, double endSeconds) {
    engine.m_probePath = input;
    const int probe = engine.ProbeFile();
    engine.m_fileCount = 1;
    engine.m_selectedCount = 0;
    engine.m_inputPaths = {input};
    engine.m_outputPaths = {OutputPathFor(input, outFolder)};
    engine.m_clipStart[0] = startSeconds;
    engine.m_clipEnd[0] = endSeconds;
    engine.m_clipLength[0] = endSeconds - startSeconds;
    engine.m_audioCodecId = 0x15001;
    engine.m_currentIndex = -1;
    engine.m_stopRequested = false;
    engine.m_percent = 0;
    return probe;
}

void PrepareJoin(AVConvert& engine, const std::vector<std::string>& inputs,
                 const std::string& outFolder, const JoinSettings& settings) {
    const int count = int(inputs.size());
    engine.m_fileCount = count;
    engine.m_selectedCount = 0;
    engine.m_joinTotalSeconds = 0;
    engine.m_inputPaths.assign(size_t(count), std::string());
    engine.m_outputPaths.assign(size_t(count), std::string());
    for (int i = 0; i < count; ++i) {
        if (inputs[size_t(i)].empty()) continue;
        engine.m_probePath = inputs[size_t(i)];
        double seconds = 0.0;
        if (engine.ProbeFile() == 0 && engine.m_durationUs > 0)
            seconds = double(engine.m_durationUs) / 1e6;
        ++engine.m_selectedCount;
        engine.m_inputPaths[size_t(i)] = inputs[size_t(i)];
        engine.m_outputPaths[size_t(i)] = OutputPathFor(inputs[size_t(i)], outFolder);
        engine.m_clipStart[size_t(i)] = 0.0;
        engine.m_clipEnd[size_t(i)] = seconds;
        engine.m_joinTotalSeconds = int32_t(engine.m_joinTotalSeconds + seconds);
    }
    engine.m_audioCodecId = 0x15001;
    engine.m_audioBitRate = settings.bitRate;
    engine.m_audioSampleRate = settings.sampleRate;
    engine.m_audioChannels = settings.channels;
    engine.m_currentIndex = -1;
    engine.m_stopRequested = false;
    engine.m_percent = 0;
}

bool WaitWithin(AVConvert& engine, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (engine.IsWorkerRunning()) {
        if (std::chrono::steady_clock::now() > deadline) {
            engine.m_stopRequested = true;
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
    auto task = std::make_shared<std::packaged_task<void()>>(work);
    std::future<void> done = task->get_future();
    std::thread runner([task] { (*task)(); });
    if (done.wait_for(limit) != std::future_status::ready) {
        std::fprintf(stderr, "HANG: %s did not return within %lld ms\n", what.c_str(),
                     static_cast<long long>(limit.count()));
        std::fflush(stderr);
        std::_Exit(3);
    }
    runner.join();
}

bool VerifyMp3(const std::string& path, std::string& report, double expectedSeconds,
               double toleranceSeconds) {
    std::vector<std::string> argv = {CliPath(), "verify", path};
    if (expectedSeconds >= 0) {
        argv.insert(argv.end(), {"--length", std::to_string(expectedSeconds), "--tolerance",
                                 std::to_string(toleranceSeconds)});
    }
    report.clear();
    return testsupport::RunProgram(argv, &report) == 0;
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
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
