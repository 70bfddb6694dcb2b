// Damaged and hostile inputs through every way a file enters the program:
// the probe of the file list, a cut, a join (the damaged file between two good
// ones) and the preview player. Whatever the file holds, each call returns in
// time with a status, and whatever the engine writes is a finished MP3 whose
// header tells the truth.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "AVConvert.h"
#include "AudioAnalysis.h"
#include "Fixtures.h"
#include "JobRunner.h"
#include "Plavo.h"
#include "TestSupport.h"

namespace hardening {
namespace {

using namespace std::chrono_literals;

struct DamageCase {
    const char* name;
    std::function<std::string()> make;  // builds the file, returns its path
    double cutStart = 0.5;
    double cutEnd = 1.5;
    double exactCutLength = -1;  // when the damage leaves the cut range intact
    bool probeMustFail = false;
    bool join = true;  // the two-hour file is too slow to join in a test
};

// A damaged file of a few kilobytes is dealt with in well under a second; the
// limits leave room for sanitizer builds on a busy machine, not for work that
// grows with what a header claims.
constexpr auto kSmallFileTimeLimit = std::chrono::seconds(20);
constexpr long kSmallFileMemoryLimitKiB = 512 * 1024;

long PeakMemoryKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string Derived(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = FixturePath(name);
    EXPECT_TRUE(WriteBytes(path, bytes));
    return path;
}

std::string Truncated(const std::string& source, const std::string& name, double fraction) {
    auto bytes = ReadBytes(source);
    bytes.resize(size_t(double(bytes.size()) * fraction));
    return Derived(name, bytes);
}

// Size of the ID3v2 tag at the start of an MP3, header included.
size_t Id3Size(const std::vector<uint8_t>& b) {
    if (b.size() < 10 || Find(b, "ID3") != 0) return 0;
    return 10 + ((size_t(b[6]) << 21) | (size_t(b[7]) << 14) | (size_t(b[8]) << 7) | b[9]);
}

std::vector<DamageCase> Cases() {
    return {
        {"Mp3TruncatedAt10Percent",
         [] { return Truncated(Fixtures().mp3Tagged, "t10.mp3", 0.10); }},
        {"Mp3TruncatedAt50Percent",
         [] { return Truncated(Fixtures().mp3Tagged, "t50.mp3", 0.50); }},
        {"Mp3TruncatedAt99Percent",
         [] { return Truncated(Fixtures().mp3Tagged, "t99.mp3", 0.99); }},
        {"WavTruncatedAt50Percent", [] { return Truncated(Fixtures().wav, "t50.wav", 0.50); }},
        {"M4aTruncatedAt50Percent", [] { return Truncated(Fixtures().m4a, "t50.m4a", 0.50); }},
        {"Mp3BitFlipsInFirstFrameHeaders",
         [] {
             auto b = ReadBytes(Fixtures().mp3Tagged);
             const size_t first = Id3Size(b);
             FlipBits(b, first, first + 48, 12, 1);
             return Derived("flip-head.mp3", b);
         }},
        {"Mp3BitFlipsInTheMiddle",
         [] {
             auto b = ReadBytes(Fixtures().mp3Tagged);
             FlipBits(b, b.size() / 3, 2 * b.size() / 3, 200, 2);
             return Derived("flip-mid.mp3", b);
         }},
        {"WavBitFlipsInTheHeader",
         [] {
             auto b = ReadBytes(Fixtures().wav);
             FlipBits(b, 0, 44, 6, 3);
             return Derived("flip-head.wav", b);
         }},
        {"M4aBitFlipsInTheIndex",
         [] {
             auto b = ReadBytes(Fixtures().m4a);
             const size_t moov = Find(b, "moov");
             FlipBits(b, moov == std::string::npos ? 0 : moov, b.size(), 24, 4);
             return Derived("flip-moov.m4a", b);
         }},
        {"M4aBitFlipsInTheMiddle",
         [] {
             auto b = ReadBytes(Fixtures().m4a);
             FlipBits(b, b.size() / 4, b.size() / 2, 200, 5);
             return Derived("flip-mid.m4a", b);
         }},
        {"Id3SizePastTheEnd",
         [] {
             auto b = ReadBytes(Fixtures().mp3Tagged);
             b[6] = b[7] = b[8] = b[9] = 0x7F;
             return Derived("id3-past-end.mp3", b);
         }},
        {"EmptyFile", [] { return Derived("empty.mp3", {}); }, 0.5, 1.5, -1, true},
        {"WavClaims722534400Hz",
         [] { return Derived("huge-rate.wav", CraftedWav(722534400u, 2, 16000)); }},
        // Found by fuzzing: a rate whose conversion set-up alone took half a
        // minute and 2 GB before the engine refused rates no real audio has.
        {"WavClaims1862278976Hz",
         [] { return Derived("huger-rate.wav", CraftedWav(1862278976u, 2, 16000)); }, 0.5, 1.5, -1,
         false, true},
        {"WavClaimsZeroChannels",
         [] { return Derived("no-channels.wav", CraftedWav(44100, 0, 16000)); }},
        {"CoverArtOnly",
         [] {
             auto b = ReadBytes(Fixtures().mp3Tagged);
             b.resize(std::min(b.size(), Id3Size(b)));
             return Derived("cover-only.mp3", b);
         }},
        {"CorruptCoverPicture",
         [] {
             auto b = ReadBytes(Fixtures().mp3Tagged);
             const size_t png = Find(b, "\x89PNG");
             const size_t end = std::min(Id3Size(b), png + 400);
             for (size_t i = png + 16; png != std::string::npos && i < end; ++i) b[i] ^= 0x5A;
             return Derived("bad-cover.mp3", b);
         },
         0.5, 1.5, 1.0},
        {"TwoHoursOfSilence", [] { return Fixtures().silence2h; }, 7190.0, 7192.0, 2.0, false,
         false},
    };
}

// Test names instead of raw bytes in gtest's messages.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedInput : public ::testing::TestWithParam<DamageCase> {
protected:
    void SetUp() override {
        m_input = GetParam().make();
        ASSERT_FALSE(::testing::Test::HasFailure());
    }

    std::string m_input;
    testsupport::TempDir m_out;
};

TEST_P(DamagedInput, ProbeReturnsAStatus) {
    AVConvert engine;
    int probe = 1;
    FinishesWithin("ProbeFile", kJobTimeLimit, [&] {
        engine.m_probePath = m_input;
        probe = engine.ProbeFile();
    });
    EXPECT_TRUE(probe == 0 || probe == -1 || probe == -2) << probe;
    if (GetParam().probeMustFail) {
        EXPECT_LT(probe, 0);
    }
    if (probe == 0) {
        EXPECT_GE(engine.m_audioChannels, 0);
        EXPECT_GE(engine.m_audioSampleRate, 0);
    }
}

TEST_P(DamagedInput, CutEndsWithAStatusAndHonestOutput) {
    const DamageCase& c = GetParam();
    AVConvert engine;
    Probe(engine, m_input);
    const long memoryBefore = PeakMemoryKiB();
    engine.Start(CutJob{m_input, m_out.path().string(), c.cutStart, c.cutEnd});
    const bool small = c.join;  // every case but the two-hour file
    ASSERT_TRUE(WaitWithin(engine, small ? kSmallFileTimeLimit : kJobTimeLimit)) << "the cut hung";
    if (small) {
        EXPECT_LT(PeakMemoryKiB() - memoryBefore, kSmallFileMemoryLimitKiB)
            << "a small file made the cut take this much more memory (KiB)";
    }

    const uint8_t status = engine.m_fileStatus[0];
    EXPECT_TRUE(status == 1 || status == 2) << StatusText(status);
    EXPECT_EQ(engine.m_currentIndex, 1);
    EXPECT_GE(engine.m_percent, -1);
    EXPECT_LE(engine.m_percent, 100);
    if (status == 1) {
        const std::string& out = engine.m_outputPaths[0];
        ASSERT_TRUE(std::filesystem::is_regular_file(out)) << out;
        std::string report;
        EXPECT_TRUE(VerifyMp3(out, report, c.exactCutLength)) << report;
        EXPECT_EQ(FilesIn(m_out.path().string()).size(), 1u);
    } else {
        // A failed entry leaves nothing behind: no empty or unfinished MP3.
        EXPECT_TRUE(FilesIn(m_out.path().string()).empty());
    }
}

TEST_P(DamagedInput, JoinKeepsTheGoodFilesAroundIt) {
    if (!GetParam().join) GTEST_SKIP() << "joining this file whole takes too long for a test";
    const auto& f = Fixtures();
    AVConvert engine;
    ASSERT_TRUE(
        engine.Start(JoinOf(engine, {f.goodJoinA, m_input, f.goodJoinB}, m_out.path().string())));
    ASSERT_TRUE(WaitWithin(engine, kJobTimeLimit)) << "the join hung";

    EXPECT_EQ(engine.m_fileStatus[0], 1);
    const uint8_t damaged = engine.m_fileStatus[1];
    EXPECT_TRUE(damaged == 1 || damaged == 2) << StatusText(damaged);
    EXPECT_EQ(engine.m_fileStatus[2], 1);
    EXPECT_EQ(engine.m_currentIndex, 3);

    const std::string& out = engine.m_outputPaths[0];
    ASSERT_TRUE(std::filesystem::is_regular_file(out)) << out;
    std::string report;
    // The two good inputs are one second each; a failed middle entry adds nothing.
    EXPECT_TRUE(VerifyMp3(out, report, damaged == 2 ? 2.0 : -1)) << report;
    const auto decoded = testsupport::DecodeAudioFile(out);
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_GE(decoded.seconds(), 2.0 - 0.001);
    EXPECT_EQ(FilesIn(m_out.path().string()).size(), 1u);
}

TEST_P(DamagedInput, PlayerOpensOrRefusesAndSurvivesSeeks) {
    static const int32_t initialized = Plavo_Initialize(nullptr, nullptr, L"zorvanitest");
    (void)initialized;
    const std::wstring widePath(m_input.begin(), m_input.end());
    FinishesWithin("the player's open / play / seek / close", 60s, [&] {
        Plavo_SetFileName(widePath.c_str());
        if (Plavo_Open() == -1) {
            Plavo_Close();
            return;
        }
        double duration = -1;
        Plavo_GetDuration(&duration);
        EXPECT_TRUE(std::isfinite(duration) && duration >= 0) << duration;
        Plavo_Start();
        std::this_thread::sleep_for(20ms);
        Plavo_SetPos(0.5f);
        std::this_thread::sleep_for(20ms);
        float fraction = -1;
        Plavo_GetPos(&fraction);
        EXPECT_TRUE(fraction >= 0.0f && fraction <= 1.0f) << fraction;
        Plavo_Pause();
        Plavo_SetCurrentPosition(duration * 0.99);
        Plavo_Start();
        std::this_thread::sleep_for(20ms);
        double seconds = -1;
        Plavo_GetCurrentPosition(&seconds);
        EXPECT_TRUE(seconds >= 0 && seconds <= duration + 0.001) << seconds;
        Plavo_Stop();
        Plavo_Close();
    });
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedInput, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hardening
