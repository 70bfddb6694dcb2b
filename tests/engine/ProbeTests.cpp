/*
 * Runs AVConvert::ProbeFile over generated media files and checks the audio facts it reports.
 * Every ProbeCase row builds its file in one temporary directory shared by the suite. The
 * parameterized test then sets m_probePath, probes, and compares codec id, sample rate, channels,
 * bit rate and duration with the row; rows expecting -1 check only the return code. Two further
 * tests cover a 37-minute WAV whose duration must stay exact in milliseconds, and the state of a
 * fresh engine after a failed probe.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <memory>

#include "AVConvert.h"
#include "EngineTestUtil.h"
#include "TestSupport.h"
#include "TimeCode.h"

using enginetest::MakeSine;
using testsupport::RunFfmpeg;
using testsupport::TempDir;

namespace {

// Replaces every occurrence of `from` in a file by `to` (same length).
void PatchBytes(const std::string& path, const std::string& from, const std::string& to) {
    std::ifstream in(path, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // Each search restarts at the spot just replaced; because `to` has the length of `from`, every
    // later byte keeps its offset and the file size does not change.
    for (size_t at = data.find(from); at != std::string::npos; at = data.find(from, at))
        data.replace(at, from.size(), to);
    // The temporary stream truncates the file and writes the whole patched buffer back.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
}

// One probe scenario: `make` builds the file at the path, `file` is its name inside the shared
// directory, and `result` is the expected ProbeFile return. The fields after it are checked only
// when that is 0.
struct ProbeCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* file;
    int result;
    int codecId, sampleRate, channels, bitRate;  // bitRate 0: not checked
    double seconds, tolerance;
};

// All rows share one TempDir, created before the first row and deleted after the last; every row
// uses a distinct file name, so rows cannot overwrite each other.
class ProbeTest : public ::testing::TestWithParam<ProbeCase> {
protected:
    static void SetUpTestSuite() { s_dir = new TempDir; }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }
    static TempDir* s_dir;
};
TempDir* ProbeTest::s_dir = nullptr;

// An MP3 frame at 44100 Hz lasts 26 ms; the container's duration includes the
// encoder's delay and padding, so MP3 rows allow two frames.
const ProbeCase kProbeCases[] = {
    {"Mp3Stereo",
     [](const std::string& p) {
         MakeSine(p, 2.0, 44100, 2, {"-c:a", "libmp3lame", "-b:a", "320k"});
     },
     "tone.mp3", 0, 0x15001, 44100, 2, 320000, 2.0, 0.053},
    {"WavMono22050", [](const std::string& p) { MakeSine(p, 1.5, 22050, 1); }, "mono.wav", 0,
     0x10000, 22050, 1, 352800, 1.5, 0.001},
    {"WavSixChannels", [](const std::string& p) { MakeSine(p, 1.0, 48000, 6); }, "six.wav", 0,
     0x10000, 48000, 6, 0, 1.0, 0.001},
    // The default (first) audio stream, not the last one.
    {"TwoAudioStreamsDefaultWins",
     [](const std::string& p) {
         // Both mono inputs are mapped, the 22050 Hz one first, so the row expects 22050 Hz, not
         // the 48000 Hz of the later stream.
         ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "sine=sample_rate=22050:duration=1", "-f",
                                "lavfi", "-i", "sine=sample_rate=48000:duration=1", "-map", "0",
                                "-map", "1", "-ac", "1", "-c:a", "pcm_s16le", p}));
     },
     "two.mka", 0, 0x10000, 22050, 1, 0, 1.0, 0.03},
    {"Mp4VideoAndAudio",
     [](const std::string& p) {
         ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=1", "-f",
                                "lavfi", "-i", "sine=sample_rate=44100:duration=1", "-ac", "2",
                                "-c:v", "mpeg4", "-c:a", "aac", "-shortest", p}));
     },
     "movie.mp4", 0, 0x15002, 44100, 2, 0, 1.0, 0.1},
    {"VideoOnlyAccepted",
     [](const std::string& p) {
         // No audio at all, yet the probe succeeds with zero codec, rate and channels; the test
         // also requires a zero bit rate for this row.
         ASSERT_TRUE(RunFfmpeg(
             {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=1", "-c:v", "mpeg4", p}));
     },
     "silent.mp4", 0, 0, 0, 0, 0, 1.0, 0.1},
    // The video is never decoded, so a video codec nothing can decode does
    // not matter (see UndecodableVideoTests for MP4 and Matroska cuts).
    {"UndecodableVideoAccepted",
     [](const std::string& p) {
         // The audio is 16-bit mono PCM at the row's 44100 Hz, so its bit rate is 44100 x 16 =
         // 705600.
         ASSERT_TRUE(
             RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=1", "-f", "lavfi",
                        "-i", "sine=duration=1", "-c:v", "mpeg4", "-c:a", "pcm_s16le", p}));
         // An unknown four-character code leaves the video without a decoder.
         PatchBytes(p, "FMP4", "QQQQ");
     },
     "unknown.avi", 0, 0x10000, 44100, 1, 705600, 1.0, 0.001},
    {"TruncatedMp3Accepted",
     [](const std::string& p) {
         MakeSine(p, 2.0, 44100, 2, {"-c:a", "libmp3lame"});
         // Only 2/5 of the bytes remain; a tolerance of 1.5 around 2.0 s accepts any reported
         // duration from 0.5 to 3.5 s.
         std::filesystem::resize_file(p, std::filesystem::file_size(p) * 2 / 5);
     },
     "half.mp3", 0, 0x15001, 44100, 2, 0, 2.0, 1.5},
    {"MissingFile", [](const std::string&) {}, "missing.mp3", -1, 0, 0, 0, 0, 0, 0},
    {"Directory", [](const std::string& p) { std::filesystem::create_directory(p); }, "folder.mp3",
     -1, 0, 0, 0, 0, 0, 0},
    // Reading a pipe would block until a writer comes; it is refused at once.
    {"NamedPipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "pipe.mp3",
     -1, 0, 0, 0, 0, 0, 0},
    {"EmptyFile", [](const std::string& p) { std::ofstream(p).flush(); }, "empty.mp3", -1, 0, 0, 0,
     0, 0, 0},
    {"TextFile", [](const std::string& p) { std::ofstream(p) << "just some words\nand more\n"; },
     "notes.txt", -1, 0, 0, 0, 0, 0, 0},
};

TEST_P(ProbeTest, ReportsCodeAndFacts) {
    const ProbeCase& c = GetParam();
    const std::string path = s_dir->file(c.file);
    c.make(path);
    AVConvert engine;
    engine.m_probePath = path;
    ASSERT_EQ(engine.ProbeFile(), c.result);
    // A refused file gets no checks beyond the return code.
    if (c.result != 0) return;
    EXPECT_EQ(engine.m_audioCodecId, c.codecId);
    EXPECT_EQ(engine.m_audioSampleRate, c.sampleRate);
    EXPECT_EQ(engine.m_audioChannels, c.channels);
    if (c.bitRate != 0) {
        EXPECT_EQ(engine.m_audioBitRate, c.bitRate);
    }
    // A row without an audio codec skips the bit-rate column above, but the engine must still
    // report 0 for it.
    if (c.codecId == 0) {
        EXPECT_EQ(engine.m_audioBitRate, 0);
    }
    EXPECT_NEAR(engine.m_durationUs / 1e6, c.seconds, c.tolerance);
    // After a probe, the default selection spans the whole file, from 0 to its duration.
    EXPECT_EQ(engine.m_defaultStartUs, 0);
    EXPECT_EQ(engine.m_defaultEndUs, engine.m_durationUs);
}

// The row name becomes the test name, so names must be unique and valid as identifiers.
INSTANTIATE_TEST_SUITE_P(Files, ProbeTest, ::testing::ValuesIn(kProbeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Past 2^31 microseconds (about 35.8 minutes) a 32-bit duration would wrap.
TEST(ProbeLongFile, DurationBeyond36MinutesInMilliseconds) {
    TempDir dir;
    const std::string path = dir.file("long.wav");
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "anullsrc=sample_rate=8000:channel_layout=mono",
                           "-t", "2220", "-c:a", "pcm_u8", path}));
    AVConvert engine;
    engine.m_probePath = path;
    ASSERT_EQ(engine.ProbeFile(), 0);
    // 2220 s is 2,220,000,000 us, above 2^31 = 2,147,483,648, so this exact value proves the
    // duration was not held in 32 bits.
    EXPECT_EQ(EngineUsToMs(engine.m_durationUs), 2220000);
    EXPECT_EQ(EngineUsToMs(engine.m_defaultEndUs), 2220000);
}

// A fresh engine marks "no progress" and "no current entry" with -1, and a failed probe must leave
// m_input unset.
TEST(ProbeState, FreshEngineAndFailedProbeKeepNothingOpen) {
    AVConvert engine;
    EXPECT_EQ(engine.m_percent, -1);
    EXPECT_EQ(engine.m_currentIndex, -1);
    EXPECT_FALSE(engine.IsWorkerRunning());
    engine.m_probePath = "/nonexistent/file.mp3";
    EXPECT_EQ(engine.ProbeFile(), -1);
    EXPECT_FALSE(engine.m_input);
}

}  // namespace
