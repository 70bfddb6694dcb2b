/*
 * Drives AVConvert through cut jobs and checks the written MP3 against what was asked. Each test
 * builds its source with ffmpeg in a TempDir. Most tests then call Probe so the engine knows the
 * file, and run the job through RunJob, which returns only once the worker has finished. Results
 * are read from the engine's fields (m_fileStatus, m_outputPaths, m_entryReasons) and by decoding
 * the output. The table test covers source formats and the output settings each one gets; the
 * others cover content, tags, refused ranges, naming, track choice, failures, stopping, damaged
 * input and the engine's lifetime.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "AVConvert.h"
#include "AudioAnalysis.h"
#include "EngineTestUtil.h"
#include "TestSupport.h"

using enginetest::MakeSine;
using enginetest::Probe;
using enginetest::RunJob;
using testsupport::DecodeAudioFile;
using testsupport::EstimateFrequency;
using testsupport::ReadAll;
using testsupport::RunFfmpeg;
using testsupport::TempDir;

namespace {

// One row of the table: a maker that writes the source at the given path, the source's file name,
// the cut range in seconds, and the bit rate, sample rate and channel count the decoded output
// must show.
struct CutCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* file;
    double start, end;
    int bitRate, sampleRate, channels;  // of the output
};

// The rows expect 128000 bit/s unless the source is an MP3, which keeps its 320k; AAC at 256k
// still drops to 128k. The rate is kept up to 48000, so 96000 becomes 48000, and six channels are
// mixed to two. The last row's end, 9.0, lies past its 2 s file.
const CutCase kCutCases[] = {
    {"WavStereo", [](const std::string& p) { MakeSine(p, 3.0, 44100, 2); }, "a.wav", 0.5, 2.25,
     128000, 44100, 2},
    {"Mp3KeepsItsBitRate",
     [](const std::string& p) {
         MakeSine(p, 3.0, 44100, 2, {"-c:a", "libmp3lame", "-b:a", "320k"});
     },
     "b.mp3", 1.013, 2.5, 320000, 44100, 2},
    {"AacBecomes128k",
     [](const std::string& p) {
         MakeSine(p, 3.0, 44100, 2, {"-c:a", "aac", "-b:a", "256k"});
     },
     "c.m4a", 0.75, 2.0, 128000, 44100, 2},
    {"WavMono22050FromTheStart", [](const std::string& p) { MakeSine(p, 3.0, 22050, 1); }, "d.wav",
     0.0, 1.5, 128000, 22050, 1},
    {"SixChannelsMixedToStereo", [](const std::string& p) { MakeSine(p, 3.0, 48000, 6); }, "e.wav",
     0.5, 2.0, 128000, 48000, 2},
    {"Rate96kBecomes48k", [](const std::string& p) { MakeSine(p, 3.0, 96000, 2); }, "f.wav", 0.5,
     2.0, 128000, 48000, 2},
    {"VideoWithAudio",
     [](const std::string& p) {
         // Video plus AAC audio; -shortest keeps the file at the three seconds both sources share,
         // and the cut must decode as MP3 audio like the audio-only rows.
         ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=3", "-f",
                                "lavfi", "-i", "sine=sample_rate=44100:duration=3", "-ac", "2",
                                "-c:v", "mpeg4", "-c:a", "aac", "-shortest", p}));
     },
     "g.mp4", 1.0, 2.0, 128000, 44100, 2},
    {"ClipEndBeyondTheFile", [](const std::string& p) { MakeSine(p, 2.0, 44100, 2); }, "h.wav", 1.5,
     9.0, 128000, 44100, 2},
};

class CutTableTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutTableTest, OutputHoldsTheRangeWithTheRulesSettings) {
    const CutCase& c = GetParam();
    TempDir dir;
    const std::string input = dir.file(c.file);
    c.make(input);
    AVConvert engine;
    ASSERT_EQ(Probe(engine, input), 0);
    // RunJob returns after the worker has stopped, so every field read below holds its final
    // value.
    const auto watch = RunJob(engine, CutJob{input, dir.path().string(), c.start, c.end});

    EXPECT_EQ(engine.m_fileStatus[0], kStatusCompleted);
    // m_currentIndex has moved past the single entry, to 1.
    EXPECT_EQ(engine.m_currentIndex, 1);
    EXPECT_EQ(engine.m_percent, 100);
    EXPECT_TRUE(watch.percentInRange);
    EXPECT_TRUE(watch.percentMonotonic);
    const auto out = DecodeAudioFile(engine.m_outputPaths[0]);
    ASSERT_TRUE(out.ok) << out.error;
    // mp3float is the name FFmpeg's floating-point MP3 decoder reports, so this holds whatever the
    // source's codec was.
    EXPECT_EQ(out.codecName, "mp3float");
    EXPECT_EQ(out.bitRate, c.bitRate);
    EXPECT_EQ(out.sampleRate, c.sampleRate);
    EXPECT_EQ(out.channels, c.channels);
    const double fileSeconds = engine.m_durationUs / 1e6;
    // The end is clipped to the probed length: for ClipEndBeyondTheFile, min(9.0, 2.0) - 1.5 = 0.5
    // s. That row gets 0.03 s of tolerance, ranges inside the file only 0.001 s.
    const double expected = std::min(c.end, fileSeconds) - c.start;
    EXPECT_NEAR(out.seconds(), expected, c.end > fileSeconds ? 0.03 : 0.001);
}

// Each instance is named after its row's name field, such as WavStereo.
INSTANTIATE_TEST_SUITE_P(Sources, CutTableTest, ::testing::ValuesIn(kCutCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Three tones of 10 s each; the cut must hold the third one only. The VBR MP3
// seeks by an estimate, so decoded audio before the start must be dropped.
class CutContentTest : public ::testing::TestWithParam<std::vector<std::string>> {};

// The parameter is a list of extra ffmpeg output arguments whose last element is the source's file
// extension.
TEST_P(CutContentTest, HoldsOnlyTheSelectedTone) {
    TempDir dir;
    const std::string input = dir.file("tones" + GetParam().back());
    std::vector<std::string> args = {"-f",
                                     "lavfi",
                                     "-i",
                                     "sine=frequency=300:sample_rate=44100:duration=10",
                                     "-f",
                                     "lavfi",
                                     "-i",
                                     "sine=frequency=700:sample_rate=44100:duration=10",
                                     "-f",
                                     "lavfi",
                                     "-i",
                                     "sine=frequency=1500:sample_rate=44100:duration=10",
                                     "-filter_complex",
                                     "[0][1][2]concat=n=3:v=0:a=1",
                                     "-ac",
                                     "2"};
    // Everything but the last element goes in as output arguments; the extension already went into
    // the file name.
    args.insert(args.end(), GetParam().begin(), GetParam().end() - 1);
    args.push_back(input);
    ASSERT_TRUE(RunFfmpeg(args));

    AVConvert engine;
    ASSERT_EQ(Probe(engine, input), 0);
    // 20..25 s lies wholly inside the third tone, the 1500 Hz one that starts at 20 s.
    RunJob(engine, CutJob{input, dir.path().string(), 20.0, 25.0});
    ASSERT_EQ(engine.m_fileStatus[0], kStatusCompleted);
    const auto out = DecodeAudioFile(engine.m_outputPaths[0]);
    ASSERT_TRUE(out.ok);
    EXPECT_NEAR(out.seconds(), 5.0, 0.001);
    // The frequency is checked in short windows at both edges and a longer one in the middle, so
    // 700 Hz audio left before the start would show as a wrong frequency near the first edge.
    EXPECT_NEAR(EstimateFrequency(out, 0.002, 0.03), 1500.0, 40.0);
    EXPECT_NEAR(EstimateFrequency(out, 2.5, 0.1), 1500.0, 15.0);
    EXPECT_NEAR(EstimateFrequency(out, 4.965, 0.03), 1500.0, 40.0);
}

// The two sources are a plain WAV and a VBR MP3 at libmp3lame quality 4; the instances are named
// Wav and VbrMp3 by index.
INSTANTIATE_TEST_SUITE_P(
    Sources, CutContentTest,
    ::testing::Values(std::vector<std::string>{".wav"},
                      std::vector<std::string>{"-c:a", "libmp3lame", "-q:a", "4", ".mp3"}),
    [](const auto& info) { return info.index == 0 ? std::string("Wav") : std::string("VbrMp3"); });

TEST(CutTags, Mp3TagsAreCopied) {
    TempDir dir;
    const std::string input = dir.file("tagged.mp3");
    // Seven text tags go into the source; each must read back unchanged from the cut's format
    // tags.
    MakeSine(input, 1.0, 44100, 2,
             {"-c:a", "libmp3lame", "-metadata", "title=Night Song", "-metadata", "artist=Orla",
              "-metadata", "album=First", "-metadata", "date=2001", "-metadata", "track=7",
              "-metadata", "genre=Folk", "-metadata", "comment=live"});
    AVConvert engine;
    ASSERT_EQ(Probe(engine, input), 0);
    RunJob(engine, CutJob{input, dir.path().string(), 0.2, 0.8});
    ASSERT_EQ(engine.m_fileStatus[0], kStatusCompleted);
    const std::string out = engine.m_outputPaths[0];
    EXPECT_EQ(testsupport::FfprobeValue(out, "format_tags=title"), "Night Song");
    EXPECT_EQ(testsupport::FfprobeValue(out, "format_tags=artist"), "Orla");
    EXPECT_EQ(testsupport::FfprobeValue(out, "format_tags=album"), "First");
    EXPECT_EQ(testsupport::FfprobeValue(out, "format_tags=date"), "2001");
    EXPECT_EQ(testsupport::FfprobeValue(out, "format_tags=track"), "7");
    EXPECT_EQ(testsupport::FfprobeValue(out, "format_tags=genre"), "Folk");
    EXPECT_EQ(testsupport::FfprobeValue(out, "format_tags=comment"), "live");
}

// Empty, reversed and out-of-audio ranges are refused with a reason, and no
// file is written.
TEST(CutEmptyRange, IsRefusedWithAReasonAndWritesNothing) {
    TempDir dir;
    const std::string input = dir.file("a.wav");
    MakeSine(input, 1.0, 44100, 2);
    // Each row is a range and words its reason must contain; the source is 1 s long, so 1.0..2.0
    // begins where the audio ends.
    const struct {
        double start, end;
        const char* cause;
    } cases[] = {
        {0.8, 0.3, "is not after the start"},
        {0.5, 0.5, "is not after the start"},
        {1.0, 2.0, "is not inside the audio"},
        {-0.5, 0.5, "is before 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        // A fresh engine, probed again, for each row, so every refusal is checked on its own.
        AVConvert engine;
        ASSERT_EQ(Probe(engine, input), 0);
        RunJob(engine, CutJob{input, dir.path().string(), c.start, c.end});
        EXPECT_EQ(engine.m_fileStatus[0], kStatusFailed);
        ASSERT_EQ(engine.m_entryReasons.size(), 1u);
        // rfind(prefix, 0) == 0 is a starts-with test: the reason must begin with the input path
        // followed by ": empty range".
        EXPECT_EQ(engine.m_entryReasons[0].rfind(input + ": empty range", 0), 0u)
            << engine.m_entryReasons[0];
        EXPECT_NE(engine.m_entryReasons[0].find(c.cause), std::string::npos)
            << engine.m_entryReasons[0];
        // a.mp3 is the name the output would take next to a.wav.
        EXPECT_FALSE(std::filesystem::exists(dir.file("a.mp3")));
        EXPECT_TRUE(engine.m_writtenPath.empty());
    }
}

TEST(CutFreeName, TakesTheNextFreeNumberAndTouchesNothing) {
    TempDir dir;
    const std::string input = dir.file("song.wav");
    MakeSine(input, 1.0, 44100, 2);
    // song.mp3 and song(0).mp3 already exist with text in them; the cut must take song(1).mp3,
    // report 1 in m_nameSuffix and leave both files as they were.
    std::ofstream(dir.file("song.mp3")) << "first";
    std::ofstream(dir.file("song(0).mp3")) << "second";
    AVConvert engine;
    ASSERT_EQ(Probe(engine, input), 0);
    RunJob(engine, CutJob{input, dir.path().string(), 0.0, 0.5});
    EXPECT_EQ(engine.m_fileStatus[0], kStatusCompleted);
    EXPECT_EQ(engine.m_outputPaths[0], dir.file("song(1).mp3"));
    EXPECT_EQ(engine.m_nameSuffix, 1);
    EXPECT_TRUE(DecodeAudioFile(dir.file("song(1).mp3")).ok);
    EXPECT_EQ(ReadAll(dir.file("song.mp3")), "first");
    EXPECT_EQ(ReadAll(dir.file("song(0).mp3")), "second");
}

// A file with a main track and a commentary track is cut from its main track,
// the one the preview plays.
TEST(CutStreams, TwoTrackFileCutsItsMainTrack) {
    TempDir dir;
    const std::string input = dir.file("two.mka");
    // The frequency check below tells the main track apart from the commentary by kMainTrackHz.
    ASSERT_TRUE(testsupport::MakeMainAndCommentary(input, 2.0));
    AVConvert engine;
    ASSERT_EQ(Probe(engine, input), 0);
    // The probe must already report the two channels the output is checked for.
    EXPECT_EQ(engine.m_audioChannels, 2);
    RunJob(engine, CutJob{input, dir.path().string(), 0.5, 1.5});
    ASSERT_EQ(engine.m_fileStatus[0], kStatusCompleted) << engine.m_entryReasons[0];
    const auto out = DecodeAudioFile(engine.m_outputPaths[0]);
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(out.channels, 2);
    EXPECT_NEAR(EstimateFrequency(out, 0.2, 0.6), testsupport::kMainTrackHz, 5.0);
}

// Every failure marks the entry 2 with a reason naming the file, ends the job
// and leaves no file behind.
TEST(CutFailures, EachFailsTheEntryWithItsReasonAndLeavesNoFile) {
    TempDir dir;
    const std::string tone = dir.file("tone.wav");
    MakeSine(tone, 1.0, 44100, 2);
    const std::string silentVideo = dir.file("video.mp4");
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=1", "-c:v",
                           "mpeg4", silentVideo}));
    // A regular file named plain stands as an output folder that is not a folder; out is an empty
    // folder that no row may leave anything in.
    std::ofstream(dir.file("plain")) << "a regular file";
    const std::string out = dir.file("out");
    std::filesystem::create_directory(out);

    struct Row {
        std::string input, folder;
        std::string reasonStart;  // the file or folder at fault, then the cause
    };
    const Row rows[] = {
        {dir.file("missing.wav"), out, dir.file("missing.wav") + ": No such file or directory"},
        {silentVideo, out, silentVideo + ": no audio stream"},
        {tone, dir.file("nowhere"), dir.file("nowhere") + ": the output folder does not exist"},
        {tone, dir.file("plain"), dir.file("plain") + ": the output folder is not a folder"},
    };
    for (const Row& row : rows) {
        AVConvert engine;
        // No probe before this run, so each failure is met by the job itself.
        RunJob(engine, CutJob{row.input, row.folder, 0.0, 0.5});
        EXPECT_EQ(engine.m_fileStatus[0], kStatusFailed) << row.input;
        EXPECT_EQ(engine.m_currentIndex, 1) << row.input;
        ASSERT_EQ(engine.m_entryReasons.size(), 1u);
        EXPECT_EQ(engine.m_entryReasons[0].rfind(row.reasonStart, 0), 0u)
            << engine.m_entryReasons[0];
        EXPECT_TRUE(std::filesystem::is_empty(out)) << row.input;
    }
}

// Stopping keeps what was cut so far as a finished MP3; the entry stays pending.
TEST(CutStop, StoppedCutLeavesAPlayableFile) {
    TempDir dir;
    const std::string input = dir.file("long.wav");
    MakeSine(input, 60.0, 44100, 2);
    AVConvert engine;
    ASSERT_EQ(Probe(engine, input), 0);
    // The stop flag is set once progress reaches 5%, about 3 s into the 60 s range; the kept file
    // must hold more than 2 s and less than 59 s.
    const auto watch = RunJob(engine, CutJob{input, dir.path().string(), 0.0, 60.0},
                              [](const AVConvert& e) { return e.m_percent >= 5; });
    EXPECT_TRUE(engine.m_stopRequested);
    // The stopped entry is left pending, neither completed nor failed, while the flag stays set.
    EXPECT_EQ(engine.m_fileStatus[0], kStatusPending);
    EXPECT_TRUE(watch.percentInRange);
    const auto out = DecodeAudioFile(engine.m_outputPaths[0]);
    ASSERT_TRUE(out.ok);
    EXPECT_GT(out.seconds(), 2.0);
    EXPECT_LT(out.seconds(), 59.0);
    EXPECT_EQ(testsupport::FfprobeValue(engine.m_outputPaths[0], "stream=codec_name"), "mp3");
}

}  // namespace

namespace {

// A half-downloaded MP3 is still worth cutting: the cut ends where the data
// ends and completes.
TEST(CutDamaged, TruncatedMp3CutsWhatIsThere) {
    TempDir dir;
    const std::string input = dir.file("half.mp3");
    MakeSine(input, 4.0, 44100, 2, {"-c:a", "libmp3lame", "-b:a", "128k"});
    // Halving the bytes leaves roughly 2 s of the 4 s tone, so the 0.5..3.5 cut ends near 2.0 and
    // holds about 1.5 s, checked within 0.1 s.
    std::filesystem::resize_file(input, std::filesystem::file_size(input) / 2);
    AVConvert engine;
    ASSERT_EQ(Probe(engine, input), 0);
    RunJob(engine, CutJob{input, dir.path().string(), 0.5, 3.5});
    EXPECT_EQ(engine.m_fileStatus[0], kStatusCompleted);
    const auto out = DecodeAudioFile(engine.m_outputPaths[0]);
    ASSERT_TRUE(out.ok);
    EXPECT_NEAR(out.seconds(), 1.5, 0.1);
    // 440 Hz is MakeSine's default frequency.
    EXPECT_NEAR(EstimateFrequency(out, 0.2, 1.0), 440.0, 5.0);
}

}  // namespace

namespace {

// The engine may go away while its worker runs; it waits for the worker, which
// finishes the file.
TEST(CutLifetime, DestroyingTheEngineWaitsForItsWorker) {
    TempDir dir;
    const std::string input = dir.file("a.wav");
    MakeSine(input, 3.0, 44100, 2);
    {
        AVConvert engine;
        ASSERT_EQ(Probe(engine, input), 0);
        // Start returns while the worker runs; the engine is destroyed as the scope closes, and
        // the file is read only after that.
        engine.Start(CutJob{input, dir.path().string(), 0.0, 3.0});
    }
    // All 3 s must be present, which shows the worker finished the file before the engine was
    // gone.
    EXPECT_NEAR(DecodeAudioFile(dir.file("a.mp3")).seconds(), 3.0, 0.001);
}

}  // namespace
