#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace hardening {

// Input files made once per test program (the first call generates them) in a
// folder removed at exit. Generation failures make the calling test fail.
struct BaseFixtures {
    std::string mp3Tagged;  // 2 s, 44100 Hz stereo, 128 kbps, ID3v2.3 tags and a PNG cover
    std::string wav;        // 2 s, 44100 Hz stereo, 16-bit
    std::string m4a;        // 2 s, 44100 Hz stereo AAC
    std::string goodJoinA;  // 1 s, 22050 Hz mono MP3
    std::string goodJoinB;  // 1 s, 48000 Hz stereo WAV
    std::string silence2h;  // two hours of silence, 8 kHz mono MP3 at 8 kbps
};
const BaseFixtures& Fixtures();

// A tone description for testsupport::MakeTone.
testsupport::ToneSpec Tone(double seconds, int sampleRate = 44100, int channels = 2,
                           std::vector<std::string> extraOutputArgs = {}, double frequency = 440.0);

// A fresh path in the fixture folder for a derived file.
std::string FixturePath(const std::string& name);

std::vector<uint8_t> ReadBytes(const std::string& path);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Offset of the first occurrence of `pattern` at or after `from`; npos when none.
size_t Find(const std::vector<uint8_t>& bytes, const std::string& pattern, size_t from = 0);

// Flips `count` single bits at pseudo-random positions in [begin, end) with a
// fixed seed, so that every run damages the same bits.
void FlipBits(std::vector<uint8_t>& bytes, size_t begin, size_t end, int count, uint32_t seed);

// A 44-byte canonical WAV header for 16-bit PCM followed by `dataBytes` bytes
// of silence; the fields are written as given, however absurd.
std::vector<uint8_t> CraftedWav(uint32_t sampleRate, uint16_t channels, uint32_t dataBytes);

}  // namespace hardening
