#include "EngineTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "TestSupport.h"

namespace enginetest {

void MakeSine(const std::string& path, double seconds, int rate, int channels,
              const std::vector<std::string>& outputArgs, double frequency) {
    testsupport::ToneSpec spec;
    spec.seconds = seconds;
    spec.sampleRate = rate;
    spec.channels = channels;
    spec.frequency = frequency;
    spec.extraOutputArgs = outputArgs;
    ASSERT_TRUE(testsupport::MakeTone(path, spec)) << path;
}

JobWatch RunJob(AVConvert& engine, bool join, bool (*stopWhen)(const AVConvert&)) {
    JobWatch watch;
    engine.m_currentIndex = -1;
    engine.m_stopRequested = false;
    engine.m_percent = 0;
    if (join)
        engine.StartJoin();
    else
        engine.StartCut();
    int last = -2, highest = -1;
    auto sample = [&] {
        const int percent = engine.m_percent.load();
        if (percent < -1 || percent > 100) watch.percentInRange = false;
        // -1 is "nothing to show"; the values shown must never fall.
        if (percent >= 0 && percent < highest) watch.percentMonotonic = false;
        highest = std::max(highest, percent);
        if (percent != last) watch.percents.push_back(percent);
        last = percent;
    };
    while (engine.IsWorkerRunning()) {
        sample();
        if (stopWhen != nullptr && !engine.m_stopRequested && stopWhen(engine))
            engine.m_stopRequested = true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    engine.WaitForWorker();
    sample();
    return watch;
}

int PrepareCut(AVConvert& engine, const std::string& input, const std::string& output,
               double startSeconds, double endSeconds) {
    engine.m_probePath = input;
    const int probe = engine.ProbeFile();
    engine.m_fileCount = 1;
    engine.m_selectedCount = 0;
    engine.m_inputPaths = {input};
    engine.m_outputPaths = {output};
    engine.m_clipStart[0] = startSeconds;
    engine.m_clipEnd[0] = endSeconds;
    engine.m_clipLength[0] = endSeconds - startSeconds;
    engine.m_videoOutputEnabled = false;
    engine.m_audioCodecId = 0x15001;
    return probe;
}

void PrepareJoin(AVConvert& engine, const std::vector<JoinRow>& rows, const std::string& folder,
                 int bitRate, int sampleRate, int channels) {
    const int count = int(rows.size());
    engine.m_fileCount = count;
    engine.m_selectedCount = 0;
    engine.m_inputPaths.assign(rows.size(), {});
    engine.m_outputPaths.assign(rows.size(), {});
    engine.m_joinTotalSeconds = 0;
    for (int i = 0; i < count; ++i) {
        const JoinRow& row = rows[size_t(i)];
        if (row.input.empty()) continue;
        ++engine.m_selectedCount;
        engine.m_inputPaths[size_t(i)] = row.input;
        const std::string name = std::filesystem::path(row.input).stem().string();
        engine.m_outputPaths[size_t(i)] = folder + "/" + name + ".mp3";
        engine.m_clipStart[size_t(i)] = 0.0;
        engine.m_clipEnd[size_t(i)] = row.seconds;
        engine.m_joinTotalSeconds = int32_t(row.seconds + engine.m_joinTotalSeconds);
    }
    engine.m_videoOutputEnabled = false;
    engine.m_audioCodecId = 0x15001;
    engine.m_audioBitRate = bitRate;
    engine.m_audioSampleRate = sampleRate;
    engine.m_audioChannels = channels;
}

}  // namespace enginetest
