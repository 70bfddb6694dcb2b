// Fades and crossfades as a user makes them with zorvani-cli, checked on the
// decoded outputs: the envelope's level over 10 ms windows against the
// curve, the exact length, and the samples outside the faded frames against
// the sources' own decode (equal to the bit where the frames were copied).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "AudioAnalysis.h"
#include "ByteSource.h"
#include "FrameScanner.h"
#include "GainEnvelope.h"
#include "Mp3Fixtures.h"
#include "TestSupport.h"

namespace {

constexpr int kRate = 44100;
// The frames next to an encoded one decode through its overlap: samples are
// compared from this far outside the fades on.
constexpr int64_t kOverlapSamples = 2 * 1152;

std::string CliPath() {
    const char* dir = std::getenv("ZORVANI_BINARY_DIR");
    return std::string(dir != nullptr ? dir : ".") + "/cli/zorvani-cli";
}

struct CliRun {
    int exitCode = -1;
    std::string output;
    std::string way;   // how the output was made
    std::string path;  // the last line
};

CliRun RunCli(std::vector<std::string> args) {
    args.insert(args.begin(), CliPath());
    CliRun r;
    r.exitCode = testsupport::RunProgram(args, &r.output);
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("frames copied", 0) == 0 || line.rfind("lossless", 0) == 0 ||
            line.rfind("re-encoded", 0) == 0)
            r.way = line;
        r.path = line;
    }
    return r;
}

// A stereo tone of constant amplitude, `samples` long, as an MP3.
std::string MakeTone(const testsupport::TempDir& dir, const std::string& name, int frequency,
                     int64_t samples) {
    const std::string path = dir.file(name);
    EXPECT_TRUE(testsupport::RunFfmpeg(
        {"-f", "lavfi", "-i",
         "sine=frequency=" + std::to_string(frequency) + ":sample_rate=44100:duration=60", "-af",
         "atrim=end_sample=" + std::to_string(samples), "-ac", "2", "-c:a", "libmp3lame", "-b:a",
         "320k", path}));
    return path;
}

double Rms(const testsupport::DecodedAudio& audio, int64_t from, int64_t count,
           const std::vector<float>* gains = nullptr, int64_t gainFrom = 0) {
    double sum = 0;
    for (int64_t i = from; i < from + count; ++i) {
        const double g = gains != nullptr ? (*gains)[size_t(i - gainFrom)] : 1.0;
        const double v = audio.samples[size_t(i * audio.channels)] * g;
        sum += v * v;
    }
    return std::sqrt(sum / double(count));
}

// Encoded frames in a "frames copied, N of M re-encoded..." line.
int64_t EncodedFrames(const std::string& way) {
    int64_t encoded = -1, total = -1;
    std::sscanf(way.c_str(), "frames copied, %lld of %lld", reinterpret_cast<long long*>(&encoded),
                reinterpret_cast<long long*>(&total));
    return encoded;
}

struct FadeCase {
    const char* name;
    bool reencode;
    FadeCurve curve;
    double fadeIn, fadeOut;
};

class FadedCut : public testing::TestWithParam<FadeCase> {};

// A 20 s cut from 5 s of a 30 s tone with fades: the level of each 10 ms
// window follows the curve within 0.5 dB, the length is the range's, and
// outside the fades the samples are the source's (to the bit when copied,
// with the frames between the fades a byte-identical run of the source's).
TEST_P(FadedCut, FollowsTheCurveAndKeepsTheRest) {
    const FadeCase& c = GetParam();
    testsupport::TempDir dir;
    const std::string source = MakeTone(dir, "tone.mp3", 440, 30 * kRate);
    std::filesystem::create_directory(dir.file("out"));
    std::vector<std::string> args = {
        "cut",          source,
        "--start",      "00:00:05.000",
        "--end",        "00:00:25.000",
        "--out",        dir.file("out"),
        "--fade-in",    std::to_string(c.fadeIn),
        "--fade-out",   std::to_string(c.fadeOut),
        "--fade-curve", c.curve == FadeCurve::Linear ? "linear" : "cosine"};
    if (c.reencode) args.push_back("--reencode");
    const CliRun run = RunCli(args);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const int64_t start = 5 * kRate, length = 20 * kRate;
    const Fades fades = FadesAtRate(FadeSeconds{c.fadeIn, c.fadeOut, c.curve, false}, kRate);
    const testsupport::DecodedAudio in = testsupport::DecodeAudioFile(source);
    const testsupport::DecodedAudio out = testsupport::DecodeAudioFile(run.path);
    ASSERT_TRUE(in.ok && out.ok) << in.error << out.error;
    ASSERT_EQ(out.frames(), length);
    std::vector<float> gains(static_cast<size_t>(length));
    for (int64_t i = 0; i < length; ++i) gains[size_t(i)] = FadeGain(fades, i, length);

    const int64_t window = kRate / 100;
    double worst = 0;
    for (const auto& [from, to] : {std::pair{window, fades.in - window},
                                   std::pair{length - fades.out + window, length - window}}) {
        for (int64_t w = from; w + window <= to; w += window) {
            const double got = Rms(out, w, window);
            const double want = Rms(in, start + w, window, &gains, start);
            worst = std::max(worst, std::abs(20 * std::log10(got / want)));
        }
    }
    EXPECT_LT(worst, 0.5) << "dB off the curve at worst";

    // Outside the fades, the source's samples.
    float largest = 0;
    for (int64_t i = fades.in + kOverlapSamples; i < length - fades.out - kOverlapSamples; ++i)
        for (int ch = 0; ch < 2; ++ch)
            largest = std::max(largest, std::abs(out.samples[size_t(i * 2 + ch)] -
                                                 in.samples[size_t((start + i) * 2 + ch)]));
    if (c.reencode) {
        EXPECT_EQ(run.way, "re-encoded: re-encoding was asked for");
        EXPECT_LT(largest, 0.02f);
        return;
    }
    EXPECT_EQ(largest, 0.0f);
    // Only the frames under the fades (and a frame at each side) are encoded.
    const int64_t encoded = EncodedFrames(run.way);
    EXPECT_GT(encoded, 0) << run.way;
    EXPECT_LE(encoded, (fades.in + fades.out) / 1152 + 6) << run.way;
    // The frames between the fades are one run of the source's.
    const std::vector<uint8_t> src = mp3test::ReadBytes(source);
    const std::vector<uint8_t> dst = mp3test::ReadBytes(run.path);
    mp3::FileSource file;
    ASSERT_TRUE(file.Open(run.path));
    const mp3::FrameScan scan = mp3::ScanFrames(file);
    const size_t first = size_t(fades.in / 1152 + 4),
                 last = size_t((length - fades.out) / 1152 - 2);
    ASSERT_LT(first, last);
    const uint64_t begin = scan.frames[first].offset;
    const size_t size = size_t(scan.frames[last].offset - begin);
    bool found = false;
    for (size_t at = 0; !found && at + size <= src.size(); ++at)
        found = std::memcmp(src.data() + at, dst.data() + begin, size) == 0;
    EXPECT_TRUE(found) << "the frames between the fades are not the source's";
    std::string report;
    EXPECT_EQ(testsupport::RunProgram({CliPath(), "verify", run.path}, &report), 0) << report;
}

INSTANTIATE_TEST_SUITE_P(
    Fades, FadedCut,
    testing::Values(FadeCase{"CopiedCosine", false, FadeCurve::Cosine, 2.0, 2.0},
                    FadeCase{"CopiedLinearInOnly", false, FadeCurve::Linear, 1.5, 0.0},
                    FadeCase{"EncodedCosine", true, FadeCurve::Cosine, 2.0, 3.0}),
    [](const testing::TestParamInfo<FadeCase>& info) { return std::string(info.param.name); });

struct CrossfadeCase {
    const char* name;
    bool reencode;
};

class Crossfade : public testing::TestWithParam<CrossfadeCase> {};

// Two tones joined with a 1 s crossfade: the output is 1 s shorter than the
// two, its level holds across the seam (equal power: no dip over 1 dB), and
// outside the crossfade the samples are the sources' (to the bit when the
// frames are copied: the first tone's length less the crossfade is a whole
// number of frames, so the second one's frames line up with the output's).
TEST_P(Crossfade, OverlapsWithoutADip) {
    const CrossfadeCase& c = GetParam();
    testsupport::TempDir dir;
    const int64_t lengthA = 1152 * 300 + kRate, lengthB = 7 * kRate, overlap = kRate;
    const std::string a = MakeTone(dir, "a.mp3", 440, lengthA);
    const std::string b = MakeTone(dir, "b.mp3", 660, lengthB);
    std::filesystem::create_directory(dir.file("out"));
    std::vector<std::string> args = {"join", a, b, "--out", dir.file("out"), "--crossfade", "1"};
    if (c.reencode) args.push_back("--reencode");
    const CliRun run = RunCli(args);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const testsupport::DecodedAudio inA = testsupport::DecodeAudioFile(a);
    const testsupport::DecodedAudio inB = testsupport::DecodeAudioFile(b);
    const testsupport::DecodedAudio out = testsupport::DecodeAudioFile(run.path);
    ASSERT_TRUE(inA.ok && inB.ok && out.ok);
    ASSERT_EQ(out.frames(), lengthA + lengthB - overlap);

    const int64_t seam = lengthA - overlap, window = kRate / 100;
    const double level = Rms(inA, kRate, window);
    double lowest = 0, highest = -100;
    for (int64_t w = seam - 10 * window; w < lengthA + 10 * window; w += window) {
        const double db = 20 * std::log10(Rms(out, w, window) / level);
        lowest = std::min(lowest, db);
        highest = std::max(highest, db);
    }
    EXPECT_GT(lowest, -1.0) << "the level dips across the crossfade";
    EXPECT_LT(highest, 1.0);

    float largest = 0;
    for (int64_t i = 0; i < seam - kOverlapSamples; ++i)
        largest =
            std::max(largest, std::abs(out.samples[size_t(i * 2)] - inA.samples[size_t(i * 2)]));
    for (int64_t i = lengthA + kOverlapSamples; i < out.frames(); ++i)
        largest = std::max(
            largest, std::abs(out.samples[size_t(i * 2)] - inB.samples[size_t((i - seam) * 2)]));
    if (c.reencode) {
        EXPECT_LT(largest, 0.02f);
        return;
    }
    EXPECT_EQ(largest, 0.0f);
    EXPECT_LE(EncodedFrames(run.way), overlap / 1152 + 6) << run.way;
}

INSTANTIATE_TEST_SUITE_P(Joins, Crossfade,
                         testing::Values(CrossfadeCase{"Copied", false},
                                         CrossfadeCase{"Encoded", true}),
                         [](const testing::TestParamInfo<CrossfadeCase>& info) {
                             return std::string(info.param.name);
                         });

// Fades and crossfades that cannot be made are refused with the reason
// before anything is written.
TEST(FadeRefusals, NothingIsWritten) {
    testsupport::TempDir dir;
    const std::string a = MakeTone(dir, "a.mp3", 440, 3 * kRate);
    const std::string b = MakeTone(dir, "b.mp3", 660, 2 * kRate);
    const std::string out = dir.file("out");
    std::filesystem::create_directory(out);
    const std::vector<std::string> cut = {"cut",   a,      "--start", "0:01",
                                          "--end", "0:03", "--out",   out};
    const auto with = [](std::vector<std::string> base, std::vector<std::string> more) {
        base.insert(base.end(), more.begin(), more.end());
        return base;
    };
    const struct {
        std::vector<std::string> args;
        const char* message;
    } rows[] = {
        {with(cut, {"--fade-in", "2.5"}),
         "the fade in (2.500 s) is longer than the clip (2.000 s)"},
        {with(cut, {"--fade-out", "2.001"}), "the fade out (2.001 s) is longer than the clip"},
        {with(cut, {"--fade-in", "1.2", "--fade-out", "0.9"}),
         "the fade in and the fade out overlap"},
        {with(cut, {"--fade-in", "-1"}), "the fade in is negative"},
        {with(cut, {"--fade-out", "two"}), "\"two\" is not a number of seconds"},
        {with(cut, {"--fade-curve", "square"}), "usage:"},
        // The end past the audio: the clip is what the audio holds.
        {{"cut", a, "--start", "0:02", "--end", "0:09", "--out", out, "--fade-out", "1.5"},
         "the fade out (1.500 s) is longer than the clip (1.000 s)"},
        {{"join", a, b, "--out", out, "--crossfade", "2.5"},
         "b.mp3: the crossfade (2.500 s) is longer than the shorter file (2.000 s)"},
        {{"join", a, b, "--out", out, "--crossfade", "-0.5"}, "the crossfade is negative"},
    };
    for (const auto& row : rows) {
        const CliRun run = RunCli(row.args);
        EXPECT_EQ(run.exitCode, 2) << row.message;
        EXPECT_NE(run.output.find(row.message), std::string::npos) << run.output;
        EXPECT_TRUE(std::filesystem::is_empty(out)) << row.message;
    }
}

}  // namespace
