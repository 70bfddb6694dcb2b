// Every output tells the truth: after a cut or a join of ordinary and extreme
// audio (clipping far above full scale, NaN and infinite samples, 8 kHz mono,
// 96 kHz with six channels, a VBR source, ranges at the edges of the file)
// the Xing/LAME header's frame count, encoder delay and padding agree with a
// full decode, and the decoded length is the one asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "AVConvert.h"
#include "AudioAnalysis.h"
#include "Fixtures.h"
#include "JobRunner.h"
#include "TestSupport.h"

namespace hardening {
namespace {

using testsupport::MakeTone;
using testsupport::ToneSpec;

std::string MadeTone(const std::string& name, const ToneSpec& spec) {
    const std::string path = FixturePath(name);
    EXPECT_TRUE(MakeTone(path, spec)) << name;
    return path;
}

// A float WAV whose samples include NaN, +Inf and -Inf runs and single
// non-finite values scattered through the file.
std::string NonFiniteFloatWav() {
    const std::string path = MadeTone("nonfinite.wav", Tone(2.0, 44100, 2, {"-c:a", "pcm_f32le"}));
    auto bytes = ReadBytes(path);
    const size_t data = Find(bytes, "data");
    EXPECT_NE(data, std::string::npos);
    if (data == std::string::npos) return path;
    const size_t first = data + 8, count = (bytes.size() - first) / 4;
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity()};
    for (size_t i = 0; i < count; ++i) {
        const bool run = (i / 4410) % 4 == 1 && (i % 4410) < 400;  // runs every 0.2 s
        if (run || i % 997 == 0)
            std::memcpy(&bytes[first + 4 * i], &specials[(i / 7) % 3], sizeof(float));
    }
    EXPECT_TRUE(WriteBytes(path, bytes));
    return path;
}

struct CutCase {
    const char* name;
    std::function<std::string()> make;
    double start;
    double end;
    double expectedLength;
};

std::vector<CutCase> CutCases() {
    return {
        {"Wav44100Stereo", [] { return MadeTone("w44.wav", Tone(3.0)); }, 0.5, 2.5, 2.0},
        {"Mp3At320k",
         [] {
             return MadeTone("cbr320.mp3",
                             Tone(3.0, 44100, 2, {"-c:a", "libmp3lame", "-b:a", "320k"}));
         },
         1.0, 2.5, 1.5},
        {"VbrMp3",
         [] {
             return MadeTone("vbr.mp3", Tone(3.0, 44100, 2, {"-c:a", "libmp3lame", "-q:a", "4"}));
         },
         1.3, 2.3, 1.0},
        {"StartAtZero", [] { return MadeTone("zero.wav", Tone(3.0)); }, 0.0, 1.25, 1.25},
        {"EndBeyondTheFile", [] { return MadeTone("beyond.wav", Tone(3.0)); }, 2.0, 10.0, 1.0},
        {"Phone8kMono", [] { return MadeTone("phone.wav", Tone(3.0, 8000, 1)); }, 0.3, 2.3, 2.0},
        {"Surround96kSixChannels", [] { return MadeTone("surround.wav", Tone(2.0, 96000, 6)); },
         0.5, 1.5, 1.0},
        {"Clipping30dBAboveFullScale",
         [] {
             return MadeTone("loud.wav",
                             Tone(2.0, 44100, 2, {"-af", "volume=30dB", "-c:a", "pcm_f32le"}));
         },
         0.5, 1.5, 1.0},
        {"NanAndInfinityFloats", NonFiniteFloatWav, 0.1, 1.6, 1.5},
    };
}

void ExpectFiniteSamples(const std::string& path) {
    const auto decoded = testsupport::DecodeAudioFile(path);
    ASSERT_TRUE(decoded.ok) << decoded.error;
    size_t nonFinite = 0;
    for (float s : decoded.samples) nonFinite += std::isfinite(s) ? 0 : 1;
    EXPECT_EQ(nonFinite, 0u) << "the output decodes to non-finite samples";
}

// Test names instead of raw bytes in gtest's messages.
void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.name;
}

class OutputTruth : public ::testing::TestWithParam<CutCase> {
protected:
    testsupport::TempDir m_out;
};

TEST_P(OutputTruth, CutHeaderAndLengthAreExact) {
    const CutCase& c = GetParam();
    const std::string input = c.make();
    AVConvert engine;
    ASSERT_EQ(Probe(engine, input), 0);
    engine.Start(CutJob{input, m_out.path().string(), c.start, c.end});
    ASSERT_TRUE(WaitWithin(engine, kJobTimeLimit)) << "the cut hung";
    ASSERT_EQ(engine.m_fileStatus[0], 1) << StatusText(engine.m_fileStatus[0]);

    std::string report;
    EXPECT_TRUE(VerifyMp3(engine.m_outputPaths[0], report, c.expectedLength)) << report;
    ExpectFiniteSamples(engine.m_outputPaths[0]);
}

INSTANTIATE_TEST_SUITE_P(Kinds, OutputTruth, ::testing::ValuesIn(CutCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OutputTruthJoin, JoinOfMixedAndExtremeInputsHasAnExactHeader) {
    const auto& f = Fixtures();
    const std::string extreme = NonFiniteFloatWav();
    const std::string surround = MadeTone("join-surround.wav", Tone(1.0, 96000, 6));
    testsupport::TempDir out;
    AVConvert engine;
    // 1 s + 1 s + 2 s + 1 s.
    ASSERT_TRUE(engine.Start(JoinOf(engine, {f.goodJoinA, f.goodJoinB, extreme, surround},
                                    out.path().string(),
                                    {.bitRate = 96000, .sampleRate = 32000, .channels = 1})));
    ASSERT_TRUE(WaitWithin(engine, kJobTimeLimit)) << "the join hung";
    for (int i = 0; i < 4; ++i) EXPECT_EQ(engine.m_fileStatus[size_t(i)], 1) << "entry " << i;

    std::string report;
    // Each input is resampled on its own; a junction may round by a sample.
    EXPECT_TRUE(VerifyMp3(engine.m_outputPaths[0], report, 5.0, 0.005)) << report;
    ExpectFiniteSamples(engine.m_outputPaths[0]);
    const auto decoded = testsupport::DecodeAudioFile(engine.m_outputPaths[0]);
    EXPECT_EQ(decoded.sampleRate, 32000);
    EXPECT_EQ(decoded.channels, 1);
}

}  // namespace
}  // namespace hardening
