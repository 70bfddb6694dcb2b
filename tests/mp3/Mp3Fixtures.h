#pragma once

#include <cstdint>
#include <string>
#include <vector>

// MP3 sources of programme-like material (pink noise under a tone, the two
// channels different), written by the ffmpeg command line, and the bytes of
// files for the tests that look at frames.
namespace mp3test {

struct Mp3Source {
    std::string name;
    int sampleRate = 44100;
    int channels = 2;
    std::vector<std::string> encoderArgs;  // codec options for the ffmpeg command line
};

// CBR 128 and 320 kbit/s (plain stereo), VBR with a Xing header, MPEG-2 at
// 22.05 kHz, mono, joint stereo.
const std::vector<Mp3Source>& StandardSources();

// Writes `seconds` of the source's material to `path`; false when ffmpeg fails.
bool MakeMp3(const std::string& path, const Mp3Source& source, double seconds);

std::vector<uint8_t> ReadBytes(const std::string& path);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace mp3test
