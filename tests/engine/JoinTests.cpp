#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AVConvert.h"
#include "AudioAnalysis.h"
#include "EngineTestUtil.h"
#include "TestSupport.h"

using enginetest::MakeJoin;
using enginetest::MakeSine;
using enginetest::Probe;
using enginetest::RunJob;
using testsupport::DecodeAudioFile;
using testsupport::EstimateFrequency;
using testsupport::LongestNearSilence;
using testsupport::RunFfmpeg;
using testsupport::TempDir;

namespace {

TEST(Join, InputsOfDifferentRatesBecomeOneFileWithTheJobsSettings) {
    TempDir dir;
    MakeSine(dir.file("a.wav"), 10.0, 22050, 1);
    MakeSine(dir.file("b.wav"), 20.0, 48000, 2);
    MakeSine(dir.file("c.wav"), 30.0, 44100, 2);
    AVConvert engine;
    const JoinJob job =
        MakeJoin({{dir.file("a.wav"), 10}, {dir.file("b.wav"), 20}, {dir.file("c.wav"), 30}},
                 dir.path().string(), 96000, 32000, 1);
    const auto watch = RunJob(engine, job);
    EXPECT_EQ(engine.m_joinTotalSeconds, 60);

    for (int i = 0; i < 3; ++i) EXPECT_EQ(engine.m_fileStatus[size_t(i)], kStatusCompleted) << i;
    EXPECT_EQ(engine.m_currentIndex, 3);
    EXPECT_EQ(engine.m_percent, 100);
    EXPECT_TRUE(watch.percentInRange);
    EXPECT_TRUE(watch.percentMonotonic);
    EXPECT_GT(watch.percents.size(), 5u);  // it rose through the join, not at its end only
    EXPECT_EQ(engine.m_outputPaths[0], dir.file("a.mp3"));
    const auto out = DecodeAudioFile(dir.file("a.mp3"));
    ASSERT_TRUE(out.ok);
    EXPECT_NEAR(out.seconds(), 60.0, 0.03);
    EXPECT_EQ(out.sampleRate, 32000);
    EXPECT_EQ(out.channels, 1);
    EXPECT_EQ(out.bitRate, 96000);
    EXPECT_FALSE(std::filesystem::exists(dir.file("b.mp3")));
}

// One tone cut into two files at a point that is no frame boundary: joined
// again, it must play through without a gap and keep its length.
TEST(Join, JunctionIsGapless) {
    TempDir dir;
    MakeSine(dir.file("whole.wav"), 3.0, 44100, 2);
    ASSERT_TRUE(RunFfmpeg(
        {"-i", dir.file("whole.wav"), "-af", "atrim=end_sample=57331", dir.file("first.wav")}));
    ASSERT_TRUE(RunFfmpeg(
        {"-i", dir.file("whole.wav"), "-af", "atrim=start_sample=57331", dir.file("second.wav")}));
    AVConvert engine;
    const JoinJob job =
        MakeJoin({{dir.file("first.wav"), 1}, {dir.file("second.wav"), 2}}, dir.path().string());
    RunJob(engine, job);
    ASSERT_EQ(engine.m_fileStatus[0], kStatusCompleted);
    ASSERT_EQ(engine.m_fileStatus[1], kStatusCompleted);
    const auto out = DecodeAudioFile(engine.m_outputPaths[0]);
    ASSERT_TRUE(out.ok);
    EXPECT_NEAR(out.seconds(), 3.0, 1152.0 / 44100);
    const double junction = 57331.0 / 44100;
    EXPECT_LT(LongestNearSilence(out, junction - 0.1, 0.2), 0.002);
    EXPECT_NEAR(EstimateFrequency(out, junction - 0.05, 0.1), 440.0, 5.0);
}

// Unchecked rows have empty paths: they fail and add nothing, and the output
// goes under the first checked row's name.
TEST(Join, UncheckedRowsFailAndTheCheckedOnesJoinInOrder) {
    TempDir dir;
    MakeSine(dir.file("low.wav"), 1.0, 44100, 2, {}, 300.0);
    MakeSine(dir.file("high.wav"), 1.0, 44100, 2, {}, 1200.0);
    AVConvert engine;
    const JoinJob job = MakeJoin({{}, {dir.file("low.wav"), 1}, {}, {dir.file("high.wav"), 1}, {}},
                                 dir.path().string());
    RunJob(engine, job);
    const uint8_t expected[] = {2, 1, 2, 1, 2};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(engine.m_fileStatus[size_t(i)], expected[i]) << i;
    EXPECT_EQ(engine.m_currentIndex, 5);
    EXPECT_EQ(engine.m_outputPaths[1], dir.file("low.mp3"));
    const auto out = DecodeAudioFile(dir.file("low.mp3"));
    ASSERT_TRUE(out.ok);
    EXPECT_NEAR(out.seconds(), 2.0, 0.03);
    EXPECT_NEAR(EstimateFrequency(out, 0.3, 0.4), 300.0, 5.0);
    EXPECT_NEAR(EstimateFrequency(out, 1.3, 0.4), 1200.0, 10.0);
}

TEST(Join, BrokenFileInTheMiddleFailsAlone) {
    TempDir dir;
    MakeSine(dir.file("one.wav"), 1.0, 44100, 2, {}, 300.0);
    MakeSine(dir.file("three.wav"), 1.0, 44100, 2, {}, 1200.0);
    std::ofstream(dir.file("two.mp3"), std::ios::binary) << std::string(5000, '\x17');
    AVConvert engine;
    const JoinJob job =
        MakeJoin({{dir.file("one.wav"), 1}, {dir.file("two.mp3"), 1}, {dir.file("three.wav"), 1}},
                 dir.path().string());
    RunJob(engine, job);
    EXPECT_EQ(engine.m_fileStatus[0], kStatusCompleted);
    EXPECT_EQ(engine.m_fileStatus[1], kStatusFailed);
    EXPECT_EQ(engine.m_entryReasons[1].rfind(dir.file("two.mp3") + ": ", 0), 0u)
        << engine.m_entryReasons[1];
    EXPECT_EQ(engine.m_fileStatus[2], kStatusCompleted);
    EXPECT_EQ(engine.m_entryReasons[2], "");
    const auto out = DecodeAudioFile(dir.file("one.mp3"));
    ASSERT_TRUE(out.ok);
    EXPECT_NEAR(out.seconds(), 2.0, 0.03);
    EXPECT_NEAR(EstimateFrequency(out, 1.3, 0.4), 1200.0, 10.0);
}

TEST(Join, NothingOpensNoFileIsCreated) {
    TempDir dir;
    AVConvert engine;
    const JoinJob job = MakeJoin({{dir.file("gone.wav"), 1}, {}}, dir.path().string());
    RunJob(engine, job);
    EXPECT_EQ(engine.m_fileStatus[0], kStatusFailed);
    EXPECT_EQ(engine.m_fileStatus[1], kStatusFailed);
    EXPECT_EQ(engine.m_currentIndex, 2);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// A file is known by what it holds: a checked file whose name has no
// extension joins like any other, and names the output when it comes first.
TEST(Join, AFileWithoutExtensionJoinsLikeAnyOther) {
    TempDir dir;
    MakeSine(dir.file("untitled"), 1.0, 44100, 2, {"-f", "wav"});
    MakeSine(dir.file("one.wav"), 1.0, 44100, 2);
    AVConvert engine;
    RunJob(engine,
           MakeJoin({{dir.file("untitled"), 1}, {dir.file("one.wav"), 1}}, dir.path().string()));
    EXPECT_EQ(engine.m_fileStatus[0], kStatusCompleted);
    EXPECT_EQ(engine.m_fileStatus[1], kStatusCompleted);
    EXPECT_EQ(engine.m_writtenPath, dir.file("untitled.mp3"));
}

// A stop during the second entry finishes the file with what was joined.
TEST(Join, StopDuringTheSecondEntryKeepsWhatWasJoined) {
    TempDir dir;
    MakeSine(dir.file("one.wav"), 1.0, 44100, 2);
    MakeSine(dir.file("two.wav"), 60.0, 44100, 2);
    MakeSine(dir.file("three.wav"), 1.0, 44100, 2);
    AVConvert engine;
    const JoinJob job =
        MakeJoin({{dir.file("one.wav"), 1}, {dir.file("two.wav"), 60}, {dir.file("three.wav"), 1}},
                 dir.path().string());
    RunJob(engine, job,
           [](const AVConvert& e) { return e.m_currentIndex == 1 && e.m_percent >= 10; });
    EXPECT_EQ(engine.m_fileStatus[0], kStatusCompleted);
    EXPECT_EQ(engine.m_fileStatus[1], kStatusPending);
    EXPECT_EQ(engine.m_fileStatus[2], kStatusPending);
    // The job stays at the entry it was stopped in.
    EXPECT_EQ(engine.m_currentIndex, 1);
    const auto out = DecodeAudioFile(dir.file("one.mp3"));
    ASSERT_TRUE(out.ok);
    EXPECT_GT(out.seconds(), 5.0);
    EXPECT_LT(out.seconds(), 55.0);
}

// A cut without settings keeps its source's own, whatever a probe of another
// file or a join with other settings left in the engine before it: an MP3
// source is then copied, not re-encoded.
TEST(JoinAndCut, ACutKeepsItsSourceSettingsAfterOtherJobs) {
    TempDir dir;
    const std::string mp3 = dir.file("src.mp3");
    MakeSine(mp3, 2.0, 44100, 2, {"-c:a", "libmp3lame", "-b:a", "320k"});
    MakeSine(dir.file("x.wav"), 1.0, 22050, 1);
    AVConvert engine;

    std::filesystem::create_directory(dir.file("cut1"));
    std::filesystem::create_directory(dir.file("cut2"));
    // The last probe was of another file, of other settings.
    ASSERT_EQ(Probe(engine, dir.file("x.wav")), 0);
    RunJob(engine, CutJob{mp3, dir.file("cut1"), 0.5, 1.5});
    EXPECT_TRUE(engine.m_lossless);
    auto out = DecodeAudioFile(dir.file("cut1/src.mp3"));
    EXPECT_EQ(out.bitRate, 320000);
    EXPECT_EQ(out.sampleRate, 44100);
    EXPECT_EQ(out.channels, 2);

    const JoinJob job =
        MakeJoin({{dir.file("x.wav"), 1}, {mp3, 2}}, dir.path().string(), 64000, 22050, 1);
    RunJob(engine, job);
    out = DecodeAudioFile(dir.file("x.mp3"));
    EXPECT_EQ(out.bitRate, 64000);
    EXPECT_EQ(out.sampleRate, 22050);
    EXPECT_EQ(out.channels, 1);

    // A cut right after the join, with no probe in between.
    RunJob(engine, CutJob{mp3, dir.file("cut2"), 0.5, 1.5});
    EXPECT_TRUE(engine.m_lossless);
    out = DecodeAudioFile(dir.file("cut2/src.mp3"));
    EXPECT_EQ(out.bitRate, 320000);
    EXPECT_EQ(out.sampleRate, 44100);
    EXPECT_EQ(out.channels, 2);
    EXPECT_NEAR(out.seconds(), 1.0, 0.001);

    // Settings the job gives are the ones used.
    std::filesystem::create_directory(dir.file("cut3"));
    RunJob(engine, CutJob{mp3, dir.file("cut3"), 0.5, 1.5, JobEncoding{96000, 22050, 1}});
    EXPECT_FALSE(engine.m_lossless);
    out = DecodeAudioFile(dir.file("cut3/src.mp3"));
    EXPECT_EQ(out.bitRate, 96000);
    EXPECT_EQ(out.sampleRate, 22050);
    EXPECT_EQ(out.channels, 1);
}

}  // namespace
