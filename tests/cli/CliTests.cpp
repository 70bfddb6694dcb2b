#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "AudioAnalysis.h"
#include "TestSupport.h"

using testsupport::DecodeAudioFile;
using testsupport::MakeTone;
using testsupport::RunProgram;
using testsupport::TempDir;
using testsupport::ToneSpec;

namespace {

std::string Cli() {
    const char* build = std::getenv("ZORVANI_BINARY_DIR");
    return std::string(build ? build : ".") + "/cli/zorvani-cli";
}

std::string LastLine(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const size_t newline = text.find_last_of('\n');
    return newline == std::string::npos ? text : text.substr(newline + 1);
}

TEST(CliProbe, PrintsFactsAndFailsWhenAnyFileIsRejected) {
    TempDir dir;
    ASSERT_TRUE(MakeTone(dir.file("tone.wav"), ToneSpec{2.5, 22050, 1, 440.0, {}}));
    std::ofstream(dir.file("notes.txt")) << "not media\n";

    std::string output;
    EXPECT_EQ(RunProgram({Cli(), "probe", dir.file("tone.wav")}, &output), 0);
    EXPECT_NE(output.find("00:00:02.500"), std::string::npos) << output;
    EXPECT_NE(output.find("pcm_s16le"), std::string::npos) << output;
    EXPECT_NE(output.find("22050 Hz"), std::string::npos) << output;

    output.clear();
    EXPECT_EQ(RunProgram({Cli(), "probe", dir.file("tone.wav"), dir.file("notes.txt")}, &output),
              1);
    EXPECT_NE(output.find("notes.txt: error -1 (cannot open)"), std::string::npos) << output;
}

TEST(CliCut, WritesTheRangeIntoTheFolderAndPrintsThePath) {
    TempDir dir;
    ASSERT_TRUE(MakeTone(dir.file("song.wav"), ToneSpec{3.0, 44100, 2, 440.0, {}}));
    std::string output;
    ASSERT_EQ(RunProgram({Cli(), "cut", dir.file("song.wav"), "--start", "00:00:00.500", "--end",
                          "00:00:02.000", "--out", dir.path().string()},
                         &output),
              0)
        << output;
    EXPECT_EQ(LastLine(output), dir.file("song.mp3"));
    EXPECT_NEAR(DecodeAudioFile(dir.file("song.mp3")).seconds(), 1.5, 0.001);

    output.clear();
    EXPECT_EQ(RunProgram({Cli(), "cut", dir.file("song.wav"), "--start", "00:00:00.500", "--end",
                          "00:00:02.000", "--out", dir.file("missing")},
                         &output),
              1);
    EXPECT_NE(output.find("Failure"), std::string::npos) << output;
}

TEST(CliJoin, ReportsEachFileAndPrintsTheOutput) {
    TempDir dir;
    ASSERT_TRUE(MakeTone(dir.file("a.wav"), ToneSpec{1.0, 22050, 1, 440.0, {}}));
    ASSERT_TRUE(MakeTone(dir.file("b.wav"), ToneSpec{2.0, 48000, 2, 440.0, {}}));
    std::string output;
    ASSERT_EQ(RunProgram({Cli(), "join", dir.file("a.wav"), dir.file("b.wav"), "--out",
                          dir.path().string(), "--bitrate", "96k", "--rate", "32000"},
                         &output),
              0)
        << output;
    EXPECT_NE(output.find("a.wav: Completed"), std::string::npos) << output;
    EXPECT_NE(output.find("b.wav: Completed"), std::string::npos) << output;
    EXPECT_EQ(LastLine(output), dir.file("a.mp3"));
    const auto joined = DecodeAudioFile(dir.file("a.mp3"));
    EXPECT_NEAR(joined.seconds(), 3.0, 0.03);
    EXPECT_EQ(joined.sampleRate, 32000);
    EXPECT_EQ(joined.bitRate, 96000);
}

}  // namespace
