// File names the command line must take as they are: names that look like
// options (after "--"), names that are not UTF-8, names holding a newline or
// a terminal control. Every command works with them after "--", every path
// it prints has its control characters escaped, and the last line printed is
// always the one path written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Fixtures.h"
#include "TestSupport.h"

namespace hardening {
namespace {

namespace fs = std::filesystem;

int RunCli(const std::vector<std::string>& args, std::string& output) {
    ChildProcess child(args);
    const int exit = child.Finish();
    output = child.output();
    return exit;
}

TEST(CliNames, EveryCommandTakesAnyFileName) {
    testsupport::TempDir dir;
    const std::string tone = dir.file("tone.wav");
    // Short: `play` plays in real time.
    ASSERT_TRUE(testsupport::MakeTone(tone, Tone(0.3)));
    const std::string out = dir.file("out");
    fs::create_directory(out);
    const std::string cli = CliProgram();

    struct Case {
        const char* name;
        std::string base;     // the input's name without ".wav"
        std::string printed;  // how the output's name is printed
    };
    const Case cases[] = {
        {"looks like an option", "--out", "--out"},
        {"Latin-1, not UTF-8", "caf\xE9", "caf\xE9"},
        {"holds a newline", "two\nlines", "two\\nlines"},
        {"holds a backslash and an escape", "a\\b\x1B", "a\\\\b\\x1B"},
        // A terminal in 8-bit mode reads the byte 0x9B as the start of an
        // escape sequence, and the same control may come as UTF-8.
        {"a C1 control byte",
         "red\x9B"
         "31m",
         "red\\x9B31m"},
        {"a C1 control in UTF-8",
         "red\xC2\x9B"
         "31m",
         "red\\xC2\\x9B31m"},
        {"a right-to-left override", "evil\xE2\x80\xAEmp3.exe", "evil\\xE2\\x80\\xAEmp3.exe"},
        // 0x9B inside a well-formed UTF-8 letter (U+011B) is no control.
        {"UTF-8 holding the byte 0x9B", "p\xC4\x9Bkn\xC3\xA9", "p\xC4\x9Bkn\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = dir.file(c.base + ".wav");
        fs::copy_file(tone, input);
        std::string output;

        // "--" ends the options of every command.
        const std::string printedInput = dir.path().string() + "/" + c.printed + ".wav";
        EXPECT_EQ(RunCli({cli, "probe", "--", input}, output), 0) << output;
        EXPECT_EQ(output.rfind(printedInput + ": duration ", 0), 0u) << output;
        EXPECT_EQ(RunCli({cli, "play", "--", input}, output), 0) << output;

        // "--" ends the options, so the file may come last.
        EXPECT_EQ(RunCli({cli, "cut", "--start", "00:00:00.000", "--end", "00:00:00.200", "--out",
                          out, "--", input},
                         output),
                  0)
            << output;
        EXPECT_EQ(LastLine(output), out + "/" + c.printed + ".mp3");
        const std::string cut = out + "/" + c.base + ".mp3";
        EXPECT_TRUE(fs::is_regular_file(cut));
        EXPECT_EQ(RunCli({cli, "verify", "--", cut}, output), 0) << output;
        EXPECT_EQ(output.rfind("file: " + out + "/" + c.printed + ".mp3 (", 0), 0u) << output;

        EXPECT_EQ(RunCli({cli, "join", "--out", out, "--", input, tone}, output), 0) << output;
        EXPECT_EQ(LastLine(output), out + "/" + c.printed + "(0).mp3");
        EXPECT_TRUE(fs::is_regular_file(out + "/" + c.base + "(0).mp3"));
    }
}

}  // namespace
}  // namespace hardening
