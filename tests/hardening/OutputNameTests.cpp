// Output names: whatever the requested name looks like, the engine writes a
// new file, never touches an existing file or folder, keeps every name within
// the 255 bytes a file name may have (shortening the base name at a character
// boundary, keeping the counter and the extension), and reports in
// m_outputPaths the path that is really on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "AVConvert.h"
#include "Fixtures.h"
#include "JobRunner.h"
#include "TestSupport.h"

namespace hardening {
namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxNameBytes = 255;

std::string Repeat(const std::string& piece, size_t times) {
    std::string s;
    for (size_t i = 0; i < times; ++i) s += piece;
    return s;
}

bool IsValidUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const auto lead = static_cast<unsigned char>(s[i]);
        const int extra = lead < 0x80             ? 0
                          : (lead & 0xE0) == 0xC0 ? 1
                          : (lead & 0xF0) == 0xE0 ? 2
                          : (lead & 0xF8) == 0xF0 ? 3
                                                  : -1;
        if (extra < 0 || i + size_t(extra) >= s.size() + (extra == 0)) return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + size_t(k)]) & 0xC0) != 0x80) return false;
        i += size_t(extra) + 1;
    }
    return true;
}

struct NameCase {
    const char* name;
    std::string inputName;                   // the input's file name; the output is named after it
    std::vector<std::string> existingFiles;  // made before the job, with known content
    std::vector<std::string> existingFolders;  // likewise
    std::string expected;  // the file name the engine must pick; empty: any conforming name
    bool mayFail = false;  // a failed entry is acceptable if it created nothing
};

const std::string kLongUtf8Base = Repeat("\xC3\xA9", 125);  // "é" x 125 = 250 bytes
const std::string kNfc = "caf\xC3\xA9";                     // café, composed
const std::string kNfd = "cafe\xCC\x81";                    // café, decomposed

std::vector<NameCase> NameCases() {
    return {
        {"Plain", "song.wav", {}, {}, "song.mp3"},
        {"CounterAfterTwoTakenNames", "song.wav", {"song.mp3", "song(0).mp3"}, {}, "song(1).mp3"},
        // A name without an extension is taken whole.
        {"NoExtension", "song", {"song"}, {}, "song.mp3"},
        {"DotsInTheName", "a.b.wav", {"a.b.mp3"}, {}, "a.b(0).mp3"},
        {"FolderHoldsTheName", "song.wav", {}, {"song.mp3"}, "song(0).mp3"},
        {"ColonInTheName", "a:b.wav", {"a:b.mp3"}, {}, "a:b(0).mp3"},
        {"NfdWhileNfcExists", kNfd + ".wav", {kNfc + ".mp3"}, {}, kNfd + ".mp3"},
        {"NfcWhileNfdExists", kNfc + ".wav", {kNfd + ".mp3"}, {}, kNfc + ".mp3"},
        {"Utf8NameOf250Bytes", kLongUtf8Base + ".wav", {}, {}, kLongUtf8Base + ".mp3"},
        // The counter would push the name past 255 bytes: the base gives way.
        {"Utf8NameOf250BytesTaken", kLongUtf8Base + ".wav", {kLongUtf8Base + ".mp3"}, {}, ""},
        // A one-letter extension becomes ".mp3": the name grows past 255 bytes.
        {"AsciiNameOf257Bytes", Repeat("x", 253) + ".w", {}, {}, ""},
        {"Utf8NameOf256Bytes", Repeat("\xE6\x97\xA5", 84) + ".w", {}, {}, ""},
    };
}

// The fixture under the case's input name, in a folder of its own.
std::string InputNamed(const testsupport::TempDir& inputs, const std::string& name) {
    const std::string path = inputs.file(name);
    fs::copy_file(Fixtures().goodJoinB, path, fs::copy_options::overwrite_existing);
    return path;
}

// Test names instead of raw bytes in gtest's messages.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class OutputName : public ::testing::TestWithParam<NameCase> {};

TEST_P(OutputName, NewFileUnderAConformingNameAndNothingTouched) {
    const NameCase& c = GetParam();
    testsupport::TempDir out;
    const std::string folder = out.path().string();
    std::map<std::string, std::string> before;
    for (const auto& name : c.existingFiles) {
        std::ofstream(folder + "/" + name) << "existing " << name;
        before[name] = "existing " + name;
    }
    for (const auto& name : c.existingFolders) {
        fs::create_directory(folder + "/" + name);
        std::ofstream(folder + "/" + name + "/inside") << "inside";
    }

    testsupport::TempDir inputs;
    const std::string input = InputNamed(inputs, c.inputName);
    AVConvert engine;
    ASSERT_EQ(Probe(engine, input), 0);
    engine.Start(CutJob{input, folder, 0.0, 0.5});
    ASSERT_TRUE(WaitWithin(engine, kJobTimeLimit));

    // Nothing that was there has changed.
    for (const auto& [name, content] : before) {
        std::ifstream in(folder + "/" + name);
        std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(now, content) << name << " was touched";
    }
    for (const auto& name : c.existingFolders) {
        EXPECT_TRUE(fs::is_directory(folder + "/" + name));
        EXPECT_TRUE(fs::is_regular_file(folder + "/" + name + "/inside"));
    }

    if (c.mayFail && engine.m_fileStatus[0] == 2) {
        EXPECT_EQ(FilesIn(folder).size(), before.size()) << "a failed entry left a file";
        return;
    }
    ASSERT_EQ(engine.m_fileStatus[0], 1) << StatusText(engine.m_fileStatus[0]);
    const fs::path written = engine.m_outputPaths[0];
    EXPECT_EQ(written.parent_path().string(), folder);
    EXPECT_TRUE(fs::is_regular_file(written)) << "m_outputPaths[0] is not on disk: " << written;
    const std::string name = written.filename().string();
    EXPECT_LE(name.size(), kMaxNameBytes);
    EXPECT_TRUE(IsValidUtf8(name)) << "a character was cut in half";
    EXPECT_EQ(before.count(name), 0u) << "an existing name was reused";
    if (!c.expected.empty()) {
        EXPECT_EQ(name, c.expected);
    }
    EXPECT_TRUE(name.ends_with(".mp3")) << name;
    // One new file, and it is the one reported.
    EXPECT_EQ(FilesIn(folder).size(), before.size() + 1);
    std::string report;
    EXPECT_TRUE(VerifyMp3(written.string(), report, 0.5)) << report;
}

TEST_P(OutputName, ShortenedNamesStillCount) {
    // Shortening must not make two requests collide: a second cut to the same
    // name gets a new file beside the first.
    const NameCase& c = GetParam();
    if (!c.existingFiles.empty() || !c.existingFolders.empty())
        GTEST_SKIP() << "cases without existing files only";
    if (c.mayFail) GTEST_SKIP() << "cases that make a file only";
    testsupport::TempDir out, inputs;
    const std::string folder = out.path().string();
    const std::string input = InputNamed(inputs, c.inputName);
    std::string first;
    for (int run = 0; run < 2; ++run) {
        AVConvert engine;
        ASSERT_EQ(Probe(engine, input), 0);
        engine.Start(CutJob{input, folder, 0.0, 0.25});
        ASSERT_TRUE(WaitWithin(engine, kJobTimeLimit));
        ASSERT_EQ(engine.m_fileStatus[0], 1);
        if (run == 0)
            first = engine.m_outputPaths[0];
        else
            EXPECT_NE(engine.m_outputPaths[0], first);
        EXPECT_LE(fs::path(engine.m_outputPaths[0]).filename().string().size(), kMaxNameBytes);
    }
    EXPECT_EQ(FilesIn(folder).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Table, OutputName, ::testing::ValuesIn(NameCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hardening
