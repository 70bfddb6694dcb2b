/*
 * Helpers behind the engine tests: tone fixtures through testsupport::MakeTone, a probe that sets
 * m_probePath before calling ProbeFile, and RunJob, which starts a job and then samples m_percent
 * from the test thread every 200 µs until IsWorkerRunning turns false. The optional stopWhen
 * callback sets m_stopRequested once.
 */
#include "EngineTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "TestSupport.h"

namespace enginetest {

namespace {

JobWatch Watch(AVConvert& engine, bool (*stopWhen)(const AVConvert&)) {
    JobWatch watch;
    // last starts at -2, outside -1..100, so the first sample is always recorded; highest starts
    // at -1 so any shown value counts as a rise.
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
        // The flag is set at most once, and stopWhen is not asked again after that.
        if (stopWhen != nullptr && !engine.m_stopRequested && stopWhen(engine))
            engine.m_stopRequested = true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Joining after the loop makes the last sample read the final percent, such as 100 after a
    // finished job.
    engine.WaitForWorker();
    sample();
    return watch;
}

}  // namespace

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

int Probe(AVConvert& engine, const std::string& input) {
    engine.m_probePath = input;
    return engine.ProbeFile();
}

JobWatch RunJob(AVConvert& engine, const CutJob& job, bool (*stopWhen)(const AVConvert&)) {
    engine.Start(job);
    return Watch(engine, stopWhen);
}

JobWatch RunJob(AVConvert& engine, const JoinJob& job, bool (*stopWhen)(const AVConvert&)) {
    // Only the join overload checks the result of Start and fails the test if it is false.
    EXPECT_TRUE(engine.Start(job));
    return Watch(engine, stopWhen);
}

JoinJob MakeJoin(const std::vector<Row>& rows, const std::string& folder, int bitRate,
                 int sampleRate, int channels) {
    JoinJob job;
    job.outputFolder = folder;
    job.encoding = {bitRate, sampleRate, channels};
    // Row order is kept, since a join names its output after its first checked row.
    for (const Row& row : rows) job.rows.push_back({row.input, 0.0, row.seconds});
    return job;
}

}  // namespace enginetest
