/*
 * Builds the audio fixtures the sample-exactness tests share, and the checks run against them.
 * Each fixture starts as noise written by ffmpeg and is then rewritten in place. Some rewrites run
 * an external tool that reads a renamed copy; others edit the bytes through ReadBytes and
 * WriteBytes. ReferenceDecode gives the mono float decode that Align lines a cut up against. An
 * ASSERT inside a helper ends only that helper, not the calling test.
 */
#include "ExactFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "EngineTestUtil.h"
#include "TestSupport.h"

namespace exacttest {

void MakeNoise(const std::string& path, int rate, int channels, double seconds,
               const std::vector<std::string>& codecArgs) {
    // Keeps the lowpass below Nyquist. At 8000 Hz the cutoff is 2666 Hz, and from 18000 Hz up it
    // stays at 6000 Hz. The fixed seed makes every run write the same noise.
    const int cutoff = std::min(6000, rate / 3);
    std::vector<std::string> args = {
        "-f",
        "lavfi",
        "-i",
        "anoisesrc=color=pink:amplitude=0.4:seed=7:sample_rate=" + std::to_string(rate) +
            ":duration=" + std::to_string(seconds) + ",lowpass=f=" + std::to_string(cutoff),
        "-ac",
        std::to_string(channels)};
    args.insert(args.end(), codecArgs.begin(), codecArgs.end());
    args.push_back(path);
    ASSERT_TRUE(testsupport::RunFfmpeg(args)) << path;
}

namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The input moved aside for a tool that writes the source under its name.
std::string MovedAside(const std::string& path) {
    const std::string aside = path + ".in.wav";
    // Renaming rather than copying leaves `path` free for the tool to write its output there,
    // while the tool reads from the aside name.
    std::filesystem::rename(path, aside);
    return aside;
}

// Packs a size into ID3v2's 28-bit form, 7 bits per byte with each top bit clear; 200 gives 0, 0,
// 1, 72.
std::string SyncSafe(size_t size) {
    return {char((size >> 21) & 0x7F), char((size >> 14) & 0x7F), char((size >> 7) & 0x7F),
            char(size & 0x7F)};
}

}  // namespace

void RewriteWithSox(const std::string& path, const std::vector<std::string>& soxArgs) {
    const std::string aside = MovedAside(path);
    std::vector<std::string> argv = {"sox", "-R", aside};
    argv.insert(argv.end(), soxArgs.begin(), soxArgs.end());
    argv.push_back(path);
    std::string report;
    ASSERT_EQ(testsupport::RunProgram(argv, &report), 0) << report;
}

void RewriteAsCrcProtectedMp3(const std::string& path) {
    const std::string aside = MovedAside(path);
    std::string report;
    ASSERT_EQ(testsupport::RunProgram({"lame", "--quiet", "-p", aside, path}, &report), 0)
        << report;
}

void InsertJunkBetweenMp3Frames(const std::string& path) {
    std::string positions;
    ASSERT_EQ(testsupport::RunProgram({"ffprobe", "-v", "error", "-select_streams", "a:0",
                                       "-show_entries", "packet=pos", "-of", "csv=p=0", path},
                                      &positions),
              0);
    std::vector<size_t> frames;
    std::istringstream lines(positions);
    for (std::string line; std::getline(lines, line);) {
        // Each non-empty ffprobe line is one packet's byte offset; std::stoul throws on a line
        // that is not a number.
        if (!line.empty()) frames.push_back(std::stoul(line));
    }
    ASSERT_GT(frames.size(), size_t(10));
    // Bytes that never form a frame header (no 0xFF among them).
    std::string junk(600, '\0');
    // Values run from 3 to 199, so no byte is 0xFF and the junk cannot begin a frame sync.
    for (size_t i = 0; i < junk.size(); ++i) junk[i] = char((i * 7 + 3) % 200);
    std::string bytes = ReadBytes(path);
    // Inserting at that packet's offset puts the junk just before it, after the previous frame.
    bytes.insert(frames[frames.size() / 5], junk);
    WriteBytes(path, bytes);
}

void StateWrongWavByteRate(const std::string& path) {
    std::string bytes = ReadBytes(path);
    // ffmpeg's WAV starts with its "fmt " chunk: the byte rate is at 28.
    ASSERT_GT(bytes.size(), size_t(32));
    ASSERT_EQ(bytes.substr(12, 4), "fmt ");
    uint32_t rate = 0;
    // Reads the little-endian 32-bit byte rate. Dividing before multiplying keeps the result
    // within 32 bits; 176400 becomes 132300.
    for (int i = 3; i >= 0; --i) rate = (rate << 8) | uint8_t(bytes[size_t(28 + i)]);
    rate = rate / 4 * 3;
    for (int i = 0; i < 4; ++i) bytes[size_t(28 + i)] = char((rate >> (8 * i)) & 0xFF);
    WriteBytes(path, bytes);
}

void AppendId3v24Tag(const std::string& path) {
    // The leading 3 selects UTF-8 and the trailing zero ends the string. That makes 10 bytes of
    // text, so with its 10-byte header the TIT2 frame is 20 bytes.
    const std::string text = std::string("\x03", 1) + "the tail" + std::string(1, '\0');
    const std::string frame = "TIT2" + SyncSafe(text.size()) + std::string(2, '\0') + text;
    // Version 4, flags: a footer follows.
    const std::string head = "ID3" + std::string("\x04\x00\x10", 3) + SyncSafe(frame.size());
    const std::string foot = "3DI" + std::string("\x04\x00\x10", 3) + SyncSafe(frame.size());
    WriteBytes(path, ReadBytes(path) + head + frame + foot);
}

std::vector<float> ReferenceDecode(const std::string& path) {
    const std::string raw = path + ".f32";
    // With EXPECT the function still returns; if ffmpeg fails, the read finds no bytes and the
    // result is empty.
    EXPECT_TRUE(testsupport::RunFfmpeg(
        {"-i", path, "-map", "0:a:0", "-ac", "1", "-c:a", "pcm_f32le", "-f", "f32le", raw}))
        << path;
    const std::string bytes = ReadBytes(raw);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::copy_n(bytes.data(), samples.size() * sizeof(float),
                reinterpret_cast<char*>(samples.data()));
    return samples;
}

uint8_t RunCut(AVConvert& engine, const std::string& input, const std::string& folder,
               double startSeconds, double endSeconds) {
    EXPECT_EQ(enginetest::Probe(engine, input), 0) << input;
    enginetest::RunJob(engine, CutJob{input, folder, startSeconds, endSeconds});
    return engine.m_fileStatus[0];
}

void ExpectVerifies(const std::string& mp3, int64_t samples) {
    const char* dir = std::getenv("ZORVANI_BINARY_DIR");
    const std::string cli = std::string(dir != nullptr ? dir : ".") + "/cli/zorvani-cli";
    std::string report;
    EXPECT_EQ(testsupport::RunProgram(
                  {cli, "verify", mp3, "--length-samples", std::to_string(samples)}, &report),
              0)
        << report;
}

Alignment Align(const std::vector<float>& clip, const std::vector<float>& reference,
                int64_t expectedStart, int maxLag) {
    // A window of the clip is enough to place it; the ends of the reference
    // are treated as silence.
    const int64_t window = std::min<int64_t>(int64_t(clip.size()), 8192);
    // Starts below the lowest reachable correlation of -1, so the first lag always replaces it; on
    // ties the more negative lag is kept.
    Alignment best{0, -2.0};
    double clipEnergy = 0.0;
    for (int64_t i = 0; i < window; ++i) clipEnergy += double(clip[size_t(i)]) * clip[size_t(i)];
    for (int lag = -maxLag; lag <= maxLag; ++lag) {
        double dot = 0.0, refEnergy = 0.0;
        for (int64_t i = 0; i < window; ++i) {
            const int64_t at = expectedStart + lag + i;
            const double r =
                at >= 0 && at < int64_t(reference.size()) ? reference[size_t(at)] : 0.0;
            dot += clip[size_t(i)] * r;
            refEnergy += r * r;
        }
        const double correlation =
            clipEnergy > 0 && refEnergy > 0 ? dot / std::sqrt(clipEnergy * refEnergy) : 0.0;
        if (correlation > best.correlation) best = {lag, correlation};
    }
    return best;
}

}  // namespace exacttest
