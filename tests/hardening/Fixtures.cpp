/*
 * Builds a set of audio files once per test process with the ffmpeg command line, in one temporary
 * folder that lasts until the process ends, and gives the damage tests byte-level helpers to
 * derive broken copies. Fixtures() keeps what Generate made in a function-local static, so the
 * first caller waits for every encode, including two hours of silence, and later callers share the
 * paths. FixturePath puts derived files in the same folder. ReadBytes, Find, FlipBits and
 * WriteBytes work on whole files in memory, and CraftedWav builds a WAV header with any rate and
 * channel count.
 */
#include "Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>

#include "TestSupport.h"

extern "C" {
#include <libavutil/log.h>
}

namespace hardening {

namespace {

// The outputs of damaged inputs make FFmpeg warn a lot while the tests decode
// them; the tests report what matters themselves.
const bool kQuietLibraryLog = [] {
    // Runs when the constant is initialized, so no test has to call it; errors are still printed.
    av_log_set_level(AV_LOG_ERROR);
    return true;
}();

testsupport::TempDir& FixtureFolder() {
    // Created on first use and removed when the process exits, so every fixture and derived file
    // shares one folder.
    static testsupport::TempDir folder;
    return folder;
}

BaseFixtures Generate() {
    using testsupport::MakeTone;
    using testsupport::RunFfmpeg;
    BaseFixtures f;
    auto& dir = FixtureFolder();
    f.wav = dir.file("tone.wav");
    f.mp3Tagged = dir.file("tagged.mp3");
    f.m4a = dir.file("tone.m4a");
    f.goodJoinA = dir.file("joinA.mp3");
    f.goodJoinB = dir.file("joinB.wav");
    f.silence2h = dir.file("silence2h.mp3");
    const std::string cover = dir.file("cover.png");

    // Each step runs only if every step before it succeeded, and the MP3 and M4A are encoded from
    // this WAV, so one failure leaves the later files unmade.
    bool ok = MakeTone(f.wav, Tone(2.0));
    ok = ok && RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=64x64", "-frames:v", "1", cover});
    // The PNG is stored as an attached picture inside an ID3v2.3 tag, which is what Id3Size and
    // the search for the PNG signature in the damage cases expect to find.
    ok = ok && RunFfmpeg({"-i",
                          f.wav,
                          "-i",
                          cover,
                          "-map",
                          "0:a",
                          "-map",
                          "1:v",
                          "-c:a",
                          "libmp3lame",
                          "-b:a",
                          "128k",
                          "-c:v",
                          "png",
                          "-disposition:v",
                          "attached_pic",
                          "-id3v2_version",
                          "3",
                          "-metadata",
                          "title=Hardening",
                          "-metadata",
                          "artist=Zorvani tests",
                          f.mp3Tagged});
    ok = ok && RunFfmpeg({"-i", f.wav, "-c:a", "aac", "-b:a", "96k", f.m4a});
    ok = ok &&
         MakeTone(f.goodJoinA, Tone(1.0, 22050, 1, {"-c:a", "libmp3lame", "-b:a", "64k"}, 330.0));
    ok = ok && MakeTone(f.goodJoinB, Tone(1.0, 48000, 2, {}, 550.0));
    // Mono 8 kHz silence at 8 kbit/s keeps a two-hour file small while leaving room for cuts near
    // its end.
    ok = ok && RunFfmpeg({"-f", "lavfi", "-i", "anullsrc=r=8000:cl=mono", "-t", "7200", "-c:a",
                          "libmp3lame", "-b:a", "8k", f.silence2h});
    EXPECT_TRUE(ok) << "could not generate the base fixtures";
    return f;
}

}  // namespace

const BaseFixtures& Fixtures() {
    // Generated only once, even with concurrent callers; a failed generation is reported in
    // whichever test first asks.
    static const BaseFixtures fixtures = Generate();
    return fixtures;
}

testsupport::ToneSpec Tone(double seconds, int sampleRate, int channels,
                           std::vector<std::string> extraOutputArgs, double frequency) {
    testsupport::ToneSpec spec;
    spec.seconds = seconds;
    spec.sampleRate = sampleRate;
    spec.channels = channels;
    spec.frequency = frequency;
    spec.extraOutputArgs = std::move(extraOutputArgs);
    return spec;
}

std::string FixturePath(const std::string& name) {
    return FixtureFolder().file(name);
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

size_t Find(const std::vector<uint8_t>& bytes, const std::string& pattern, size_t from) {
    // An empty pattern finds nothing rather than matching at `from`.
    if (pattern.empty() || bytes.size() < pattern.size()) return std::string::npos;
    for (size_t i = from; i + pattern.size() <= bytes.size(); ++i)
        if (std::equal(pattern.begin(), pattern.end(), bytes.begin() + std::ptrdiff_t(i),
                       [](char a, uint8_t b) { return uint8_t(a) == b; }))
            return i;
    return std::string::npos;
}

void FlipBits(std::vector<uint8_t>& bytes, size_t begin, size_t end, int count, uint32_t seed) {
    end = std::min(end, bytes.size());
    if (begin >= end) return;
    // A fixed seed gives the same flips on every run, so a failing case can be reproduced.
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> position(begin, end - 1);
    std::uniform_int_distribution<int> bit(0, 7);
    // A position may be drawn twice, and flipping the same bit twice cancels, so fewer than
    // `count` bits may differ.
    for (int i = 0; i < count; ++i) bytes[position(random)] ^= uint8_t(1u << bit(random));
}

std::vector<uint8_t> CraftedWav(uint32_t sampleRate, uint16_t channels, uint32_t dataBytes) {
    std::vector<uint8_t> w;
    w.reserve(44 + size_t(dataBytes));
    const auto text = [&](const char* s) {
        for (int i = 0; i < 4; ++i) w.push_back(uint8_t(s[i]));
    };
    const auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) w.push_back(uint8_t(v >> (8 * i)));
    };
    const auto u16 = [&](uint16_t v) {
        w.push_back(uint8_t(v));
        w.push_back(uint8_t(v >> 8));
    };
    // Samples are 16-bit, so each channel takes 2 bytes: 44100 Hz stereo gives a block of 4 and a
    // byte rate of 176400.
    const uint16_t blockAlign = uint16_t(channels * 2);
    text("RIFF");
    // The RIFF size counts everything after its first 8 bytes: the 36 remaining header bytes plus
    // the data.
    u32(36 + dataBytes);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(channels);
    u32(sampleRate);
    u32(sampleRate * blockAlign);
    u16(blockAlign);
    u16(16);
    text("data");
    u32(dataBytes);
    // The data is zero-filled, which 16-bit PCM plays as silence.
    w.resize(w.size() + dataBytes, 0);
    return w;
}

}  // namespace hardening
