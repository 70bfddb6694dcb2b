// zorvani-cli play, run as a separate program.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "AudioAnalysis.h"
#include "PlayerFixtures.h"
#include "TestSupport.h"

using namespace plavotest;

namespace {

std::string CliPath() {
    const char* dir = std::getenv("ZORVANI_BINARY_DIR");
    return std::string(dir ? dir : ".") + "/cli/zorvani-cli";
}

// Drops every run of 32 or more all-zero frames: the device's idle time before
// and after the file, and the silence a starved decoder pads with. A tone never
// holds such a run.
std::vector<float> WithoutSilentRuns(const std::vector<float>& samples, int channels) {
    std::vector<float> kept;
    std::vector<float> zeros;
    for (size_t i = 0; i + channels <= samples.size(); i += channels) {
        const bool silent = std::all_of(samples.begin() + i, samples.begin() + i + channels,
                                        [](float s) { return s == 0.0f; });
        if (silent) {
            zeros.insert(zeros.end(), samples.begin() + i, samples.begin() + i + channels);
            continue;
        }
        if (zeros.size() < 32u * channels) kept.insert(kept.end(), zeros.begin(), zeros.end());
        zeros.clear();
        kept.insert(kept.end(), samples.begin() + i, samples.begin() + i + channels);
    }
    return kept;
}

TEST(PlayCommandTest, PlaysToTheEndInRealTimeAndExitsZero) {
    const std::string& file = GetFixtures().mp3;
    const auto started = std::chrono::steady_clock::now();
    std::string output;
    EXPECT_EQ(testsupport::RunProgram({CliPath(), "play", file}, &output), 0) << output;
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double duration = std::atof(testsupport::FfprobeValue(file, "format=duration").c_str());
    EXPECT_GT(took, duration - 0.05);
    EXPECT_LT(took, duration + 2.0);
}

TEST(PlayCommandTest, WithoutAnAudioDeviceWarnsAndStillPlaysInRealTime) {
    const std::string& file = GetFixtures().mp3;
    // A driver that does not exist: no device can be opened.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const auto started = std::chrono::steady_clock::now();
    std::string output;
    const int status = testsupport::RunProgram({CliPath(), "play", file}, &output);
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("no audio device"), std::string::npos) << output;
    const double duration = std::atof(testsupport::FfprobeValue(file, "format=duration").c_str());
    EXPECT_GT(took, duration - 0.05) << "the silent clock must run at real-time speed";
}

TEST(PlayCommandTest, DiskDriverReceivesExactlyTheDecodedAudio) {
    testsupport::TempDir dir;
    const std::string& file = GetFixtures().mp3;
    const std::string raw = dir.file("played.raw");
    std::vector<float> captured;
    {
        DiskCapture capture(raw);
        ASSERT_EQ(testsupport::RunProgram({CliPath(), "play", file}), 0);
        captured = capture.Samples();
    }
    // The device was opened at the file's rate and channel count, float samples.
    const testsupport::DecodedAudio expected = testsupport::DecodeAudioFile(file);
    ASSERT_TRUE(expected.ok) << expected.error;
    ASSERT_EQ(expected.channels, 2);
    const std::vector<float> played = WithoutSilentRuns(captured, 2);
    EXPECT_NEAR(static_cast<double>(played.size()), static_cast<double>(expected.samples.size()),
                4.0);
    ASSERT_GE(played.size(), expected.samples.size());
    for (size_t i = 0; i < expected.samples.size(); i += 997)
        ASSERT_NEAR(played[i], expected.samples[i], 1e-4) << "sample " << i;
}

TEST(PlayCommandTest, BadInputIsReported) {
    testsupport::TempDir dir;
    const std::string pipe = dir.file("pipe.mp3");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string zero = dir.file("zero.mp3");
    std::filesystem::create_symlink("/dev/zero", zero);
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string reason;  // empty: any message
    };
    // A pipe would block a reader and a link to an endless device would never
    // end: both are refused at once.
    const std::vector<Case> cases = {
        {{"play"}, 2, ""},
        {{"play", GetFixtures().text}, 1, ""},
        {{"play", GetFixtures().mp3 + ".gone"}, 1, "No such file or directory"},
        {{"play", "\xff.mp3"}, 1, ""},
        {{"play", pipe}, 1, "'" + pipe + "': a named pipe, not a regular file"},
        {{"play", zero}, 1, "'" + zero + "': a device, not a regular file"},
        {{"play", GetFixtures().videoOnly}, 1, "no audio stream"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {CliPath()};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string output;
        EXPECT_EQ(testsupport::RunProgram(argv, &output), c.exitCode) << output;
        EXPECT_FALSE(output.empty());
        EXPECT_NE(output.find(c.reason), std::string::npos) << output;
    }
}

// A colon in a name is no protocol prefix.
TEST(PlayCommandTest, NameWithAColonPlays) {
    testsupport::TempDir dir;
    const std::string file = dir.file("take:two.wav");
    std::filesystem::copy_file(GetFixtures().wav, file);
    std::string output;
    EXPECT_EQ(testsupport::RunProgram({CliPath(), "play", file}, &output), 0) << output;
}

// The preview plays the main track of a file that also holds a commentary,
// the same track a cut of it holds.
TEST(PlayCommandTest, TwoTrackFilePlaysItsMainTrack) {
    testsupport::TempDir dir;
    const std::string file = dir.file("two.mka");
    ASSERT_TRUE(testsupport::MakeMainAndCommentary(file));
    std::vector<float> captured;
    {
        DiskCapture capture(dir.file("played.raw"));
        ASSERT_EQ(testsupport::RunProgram({CliPath(), "play", file}), 0);
        captured = capture.Samples();
    }
    testsupport::DecodedAudio played;
    played.sampleRate = 44100;
    played.channels = 2;
    played.samples = WithoutSilentRuns(captured, 2);
    ASSERT_GT(played.seconds(), 0.5);
    EXPECT_NEAR(testsupport::EstimateFrequency(played, 0.1, 0.4), testsupport::kMainTrackHz, 5.0);
}

}  // namespace
