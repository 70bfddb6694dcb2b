// zorvani-cli play, run as a separate program.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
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

TEST(PlayCommandTest, DiskDriverReceivesExactlyTheDecodedAudio) {
    testsupport::TempDir dir;
    const std::string& file = GetFixtures().mp3;
    const std::string raw = dir.file("played.raw");
    {
        DiskCapture capture(raw);
        ASSERT_EQ(testsupport::RunProgram({CliPath(), "play", file}), 0);
    }
    // The device was opened at the file's rate and channel count, float samples.
    const testsupport::DecodedAudio expected = testsupport::DecodeAudioFile(file);
    ASSERT_TRUE(expected.ok) << expected.error;
    ASSERT_EQ(expected.channels, 2);
    std::vector<float> played = DiskCapture(raw).Samples();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    size_t first = 0;
    while (first < played.size() && played[first] == 0.0f) ++first;
    first -= first % 2;
    size_t last = played.size();
    while (last > first && played[last - 1] == 0.0f) --last;
    const size_t sounding = (last - first + 1) / 2;
    EXPECT_NEAR(static_cast<double>(sounding), static_cast<double>(expected.frames()), 2.0);
    ASSERT_GE(played.size() - first, expected.samples.size());
    for (size_t i = 0; i < expected.samples.size(); i += 997)
        ASSERT_NEAR(played[first + i], expected.samples[i], 1e-4) << "sample " << i;
}

TEST(PlayCommandTest, BadInputIsReported) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    };
    const std::vector<Case> cases = {
        {{"play"}, 2},
        {{"play", GetFixtures().text}, 1},
        {{"play", GetFixtures().mp3 + ".gone"}, 1},
        {{"play", "\xff.mp3"}, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {CliPath()};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string output;
        EXPECT_EQ(testsupport::RunProgram(argv, &output), c.exitCode) << output;
        EXPECT_FALSE(output.empty());
    }
}

}  // namespace
