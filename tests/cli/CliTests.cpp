/*
 * Runs the built command-line program as a child process and checks its exit codes, its printed
 * text and the files it writes. Each test makes its own temporary folder with generated tones. It
 * calls RunProgram with an argument list and collects the output, then decodes results with
 * DecodeAudioFile to check length, rate and bit rate. The cases expect exit code 0 on success, 1
 * when a file fails, and 2 when arguments or encoder settings are refused.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AudioAnalysis.h"
#include "TestSupport.h"

using testsupport::DecodeAudioFile;
using testsupport::MakeTone;
using testsupport::RunProgram;
using testsupport::TempDir;
using testsupport::ToneSpec;

namespace {

std::string Cli() {
    // The program is found through ZORVANI_BINARY_DIR when it is set, so the tests can run against
    // a build folder anywhere. Without it the path is relative to the current folder.
    const char* build = std::getenv("ZORVANI_BINARY_DIR");
    return std::string(build ? build : ".") + "/cli/zorvani-cli";
}

// Trailing newlines are stripped first, so "a\nb\n" yields "b" and not the empty text after the
// last newline. Text with no newline is returned whole.
std::string LastLine(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const size_t newline = text.find_last_of('\n');
    return newline == std::string::npos ? text : text.substr(newline + 1);
}

TEST(CliProbe, PrintsFactsAndFailsWhenAnyFileIsRejected) {
    TempDir dir;
    // The tone's length and rate are what probe must print back: 00:00:02.500 and 22050 Hz.
    ASSERT_TRUE(MakeTone(dir.file("tone.wav"), ToneSpec{2.5, 22050, 1, 440.0, {}}));
    std::ofstream(dir.file("notes.txt")) << "not media\n";

    std::string output;
    EXPECT_EQ(RunProgram({Cli(), "probe", dir.file("tone.wav")}, &output), 0);
    EXPECT_NE(output.find("00:00:02.500"), std::string::npos) << output;
    EXPECT_NE(output.find("pcm_s16le"), std::string::npos) << output;
    EXPECT_NE(output.find("22050 Hz"), std::string::npos) << output;

    output.clear();
    // One rejected file among several is enough for exit code 1. The text file cannot be opened as
    // media at all.
    EXPECT_EQ(RunProgram({Cli(), "probe", dir.file("tone.wav"), dir.file("notes.txt")}, &output),
              1);
    EXPECT_NE(output.find("notes.txt: error -1 (cannot open)"), std::string::npos) << output;

    // A video without sound opens, but holds nothing to cut.
    ASSERT_TRUE(
        testsupport::RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=1",
                                "-c:v", "mpeg4", dir.file("silent.mp4")}));
    output.clear();
    EXPECT_EQ(RunProgram({Cli(), "probe", dir.file("silent.mp4")}, &output), 1);
    EXPECT_NE(output.find("silent.mp4: error (no audio stream)"), std::string::npos) << output;
}

TEST(CliCut, WritesTheRangeIntoTheFolderAndPrintsThePath) {
    TempDir dir;
    ASSERT_TRUE(MakeTone(dir.file("song.wav"), ToneSpec{3.0, 44100, 2, 440.0, {}}));
    std::string output;
    // The output takes the input's base name with .mp3 in the --out folder and is printed as the
    // last line. Cutting 0.5 s to 2.0 s leaves 1.5 s of audio, checked to within a millisecond.
    ASSERT_EQ(RunProgram({Cli(), "cut", dir.file("song.wav"), "--start", "00:00:00.500", "--end",
                          "00:00:02.000", "--out", dir.path().string()},
                         &output),
              0)
        << output;
    EXPECT_EQ(LastLine(output), dir.file("song.mp3"));
    EXPECT_NEAR(DecodeAudioFile(dir.file("song.mp3")).seconds(), 1.5, 0.001);

    output.clear();
    // An --out folder that does not exist makes the cut fail with exit code 1 and a "Failure"
    // report.
    EXPECT_EQ(RunProgram({Cli(), "cut", dir.file("song.wav"), "--start", "00:00:00.500", "--end",
                          "00:00:02.000", "--out", dir.file("missing")},
                         &output),
              1);
    EXPECT_NE(output.find("Failure"), std::string::npos) << output;
}

// Times that are not in a written form, and ranges that hold no audio, end
// the command with the reason and leave no file.
TEST(CliCut, RefusesBadTimesAndEmptyRangesWithTheReason) {
    TempDir dir;
    ASSERT_TRUE(MakeTone(dir.file("song.wav"), ToneSpec{3.0, 44100, 2, 440.0, {}}));
    // The first four cases are not written time forms: letters, a hex number, a sign and two
    // fractions. The last two are valid times that select no audio: an end before the start, and a
    // start past the 3 s tone.
    const struct {
        const char* start;
        const char* end;
        const char* message;
    } cases[] = {
        {"abc", "2", "--start \"abc\" is not a time: a time is written hh:mm:ss, m:ss or ss"},
        {"0", "0x10", "--end \"0x10\" is not a time"},
        {"-1", "2", "--start \"-1\" is not a time"},
        {"2.5", "1:30.0.0", "--end \"1:30.0.0\" is not a time"},
        {"2", "1", "song.wav: empty range: the end (1.000 s) is not after the start (2.000 s)"},
        {"5", "6", "song.wav: empty range: the start (5.000 s) is not inside the audio"},
    };
    for (const auto& c : cases) {
        std::string output;
        EXPECT_NE(RunProgram({Cli(), "cut", dir.file("song.wav"), "--start", c.start, "--end",
                              c.end, "--out", dir.path().string()},
                             &output),
                  0);
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        // The check runs per case, so a failure names the start and end that left a file.
        EXPECT_FALSE(std::filesystem::exists(dir.file("song.mp3"))) << c.start << " " << c.end;
    }
}

// Arguments the commands refuse: the message echoes what was given with its
// control characters escaped, an empty output folder is refused rather than
// read as the root, and nothing is written anywhere.
TEST(CliArguments, RefusedWithTheirTextEscaped) {
    TempDir dir;
    // A name of its own, so that a file written into the root would be seen.
    const std::string base = "zorvani-cli-test-" + dir.path().filename().string();
    const std::string input = dir.file(base + ".wav");
    ASSERT_TRUE(MakeTone(input, ToneSpec{1.0, 44100, 2, 440.0, {}}));
    // The escape sequences below would clear the screen, recolor text or retitle a terminal if
    // echoed raw, so the expected messages hold them as \x escapes. "\x9B" and "31m" are separate
    // literals because a hex escape would otherwise take in the following hex digits 3 and 1.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"cut", input, "--start", "0", "--end", "1", "--out", ""}, "option '--out' needs a value"},
        {{"join", input, input, "--out", ""}, "option '--out' needs a value"},
        {{"cut", input, "--start", "0", "--end", "1", "--\x1B[2J"}, "unknown option '--\\x1B[2J'"},
        {{"cut", input, "--start",
          "\x9B"
          "31m",
          "--end", "1"},
         "--start \"\\x9B31m\" is not a time"},
        {{"probe", "--\x1B]0;title\x07"}, "unknown option '--\\x1B]0;title\\x07'"},
        {{"play", "--\xC2\x9B"}, "unknown option '--\\xC2\\x9B'"},
        {{"verify", input, "--length", "\x1B[31m"}, "not '\\x1B[31m'"},
        {{"\x1B[2J"}, "unknown command '\\x1B[2J'"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv{Cli()};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string output;
        // Exit code 2 marks arguments refused before any input is processed.
        EXPECT_EQ(RunProgram(argv, &output), 2) << c.message;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        // Neither the escape byte nor the 0x9B control byte may appear anywhere in the output.
        EXPECT_EQ(output.find_first_of("\x1B\x9B"), std::string::npos) << output;
        // An empty --out must not be read as the root, so the root must not receive the file. The
        // temporary folder must not receive it either.
        EXPECT_FALSE(std::filesystem::exists("/" + base + ".mp3"));
        EXPECT_FALSE(std::filesystem::exists(dir.file(base + ".mp3")));
    }
}

// An input that cannot be read says why, in plain words, for each command
// that opens it.
TEST(CliInputs, UnreadableInputsSayWhy) {
    TempDir dir;
    // Opening the stream creates the file and flushing writes nothing, which leaves a zero-byte
    // file.
    std::ofstream(dir.file("empty.mp3")).flush();
    const std::string locked = dir.file("locked.wav");
    ASSERT_TRUE(MakeTone(locked, ToneSpec{0.5, 44100, 2, 440.0, {}}));
    // Clearing every permission bit makes opening fail for an ordinary user.
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    // Permissions do not bind root.
    const bool lockedReads = std::ifstream(locked).good();
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {dir.file("empty.mp3"), dir.file("empty.mp3") + " is empty"},
        {dir.file("missing.mp3"), dir.file("missing.mp3") + " does not exist"},
        {dir.path().string(), dir.path().string() + " is a folder, not a file"},
        {locked, "cannot read " + locked + ": permission denied"},
    };
    for (const auto& c : cases) {
        // When the test runs as a user who can still read the locked file, that case is skipped
        // rather than reported as a failure.
        if (c.path == locked && lockedReads) continue;
        // Each input goes through all three commands. join is given the path twice so that it has
        // two inputs.
        const std::vector<std::string> commands[] = {
            {"probe", c.path},
            {"cut", c.path, "--start", "0", "--end", "1", "--out", dir.path().string()},
            {"join", c.path, c.path, "--out", dir.path().string()}};
        for (const auto& command : commands) {
            std::vector<std::string> argv{Cli()};
            argv.insert(argv.end(), command.begin(), command.end());
            std::string output;
            EXPECT_EQ(RunProgram(argv, &output), 1) << command[0] << " " << c.path;
            EXPECT_NE(output.find(c.message), std::string::npos) << output;
        }
    }
}

// Settings the MP3 encoder cannot make are refused with the values it takes.
TEST(CliJoin, RefusesSettingsTheEncoderCannotMake) {
    TempDir dir;
    ASSERT_TRUE(MakeTone(dir.file("a.wav"), ToneSpec{0.5, 44100, 2, 440.0, {}}));
    // Each message is matched as a substring, so the list of accepted values after it may go on.
    const struct {
        std::vector<std::string> options;
        const char* message;
    } cases[] = {
        {{"--rate", "1000"}, "cannot make 1000 Hz; it makes 8000 Hz, 11025 Hz"},
        {{"--channels", "6"}, "cannot make 6 channels; it makes 1 or 2"},
        {{"--bitrate", "999k"}, "cannot make 999k at 44100 Hz; it makes 32k, 40k"},
        {{"--bitrate", "320k", "--rate", "11025"}, "cannot make 320k at 11025 Hz; it makes 8k"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {
            Cli(), "join", dir.file("a.wav"), dir.file("a.wav"), "--out", dir.path().string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        std::string output;
        // Refused settings exit with 2 and write no file.
        EXPECT_EQ(RunProgram(args, &output), 2);
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        EXPECT_FALSE(std::filesystem::exists(dir.file("a.mp3")));
    }
}

TEST(CliJoin, ReportsEachFileAndPrintsTheOutput) {
    TempDir dir;
    // The inputs differ in rate and channel count, and both must come out at the requested 32000
    // Hz and 96k.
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
    // The joined file is named after the first input.
    EXPECT_EQ(LastLine(output), dir.file("a.mp3"));
    const auto joined = DecodeAudioFile(dir.file("a.mp3"));
    // 1 s plus 2 s gives about 3 s. The tolerance here is looser than the cut test's one
    // millisecond.
    EXPECT_NEAR(joined.seconds(), 3.0, 0.03);
    EXPECT_EQ(joined.sampleRate, 32000);
    EXPECT_EQ(joined.bitRate, 96000);
}

}  // namespace
