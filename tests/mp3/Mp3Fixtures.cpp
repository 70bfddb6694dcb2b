/*
 * Builds MP3 test fixtures from a fixed table of encoder settings, a synthesized two-channel
 * signal encoded through an ffmpeg run, and raw file byte helpers. MakeMp3 adds each source's
 * rate, channel count and encoder arguments to a shared command.
 */
#include "Mp3Fixtures.h"

#include <fstream>
#include <iterator>

#include "TestSupport.h"

namespace mp3test {

const std::vector<Mp3Source>& StandardSources() {
    // Built once on first call; the returned reference stays valid for the whole run.
    static const std::vector<Mp3Source> sources = {
        {"cbr128", 44100, 2, {"-b:a", "128k", "-joint_stereo", "0"}},
        {"cbr320", 44100, 2, {"-b:a", "320k", "-joint_stereo", "0"}},
        {"vbr", 44100, 2, {"-q:a", "2"}},
        {"mpeg2_22050", 22050, 2, {"-b:a", "64k"}},
        {"mono", 44100, 1, {"-b:a", "96k"}},
        {"joint", 48000, 2, {"-b:a", "192k", "-joint_stereo", "1"}},
    };
    return sources;
}

bool MakeMp3(const std::string& path, const Mp3Source& source, double seconds) {
    const std::string d = std::to_string(seconds);
    // Two pink noise streams with different seeds, each mixed unnormalized with its own tone,
    // merged into two channels at 44100 Hz; -ar then resamples.
    const std::string graph =
        "anoisesrc=c=pink:r=44100:a=0.2:s=1:d=" + d + "[n1];" +
        "anoisesrc=c=pink:r=44100:a=0.2:s=2:d=" + d + "[n2];" + "sine=f=440:r=44100:d=" + d +
        "[t1];sine=f=660:r=44100:d=" + d + "[t2];" +
        "[n1][t1]amix=normalize=0[l];[n2][t2]amix=normalize=0[r];[l][r]amerge=inputs=2";
    std::vector<std::string> args = {"-filter_complex",
                                     graph,
                                     "-ar",
                                     std::to_string(source.sampleRate),
                                     "-ac",
                                     std::to_string(source.channels),
                                     "-c:a",
                                     "libmp3lame"};
    args.insert(args.end(), source.encoderArgs.begin(), source.encoderArgs.end());
    // The output path goes last, after every option.
    args.push_back(path);
    return testsupport::RunFfmpeg(args);
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that fails to open yields an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // False if opening or writing failed.
    return bool(out);
}

}  // namespace mp3test
