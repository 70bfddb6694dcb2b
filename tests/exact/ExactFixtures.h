#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "AVConvert.h"

// Pieces the sample-exactness tests share: noise fixtures written by the
// ffmpeg command line, the command line's own decode as the reference, cuts
// and joins run through the engine with ranges given in samples, and the
// offset at which a cut's content lines up with the reference.
namespace exacttest {

// A few seconds of band-limited noise (nothing repeats, so a cross-correlation
// has one sharp peak) at `rate` with `channels` channels, encoded by
// `codecArgs` into `path`. Fails the calling test if ffmpeg fails.
void MakeNoise(const std::string& path, int rate, int channels, double seconds,
               const std::vector<std::string>& codecArgs);

// Sources made by other tools, or damaged, from a file MakeNoise wrote at
// `path`; each replaces that file by the source under the same name. Fail the
// calling test when the tool fails.
// - sox re-encodes it (`soxArgs` go before the output, e.g. {"-e", "ima-adpcm"});
void RewriteWithSox(const std::string& path, const std::vector<std::string>& soxArgs);
// - lame re-encodes it with a CRC in every frame;
void RewriteAsCrcProtectedMp3(const std::string& path);
// - 600 bytes that are no frame are put between two MP3 frames a fifth of
//   the way in (so that cuts seek past them);
void InsertJunkBetweenMp3Frames(const std::string& path);
// - the byte rate in a WAV's header is made three quarters of the real one;
void StateWrongWavByteRate(const std::string& path);
// - an ID3v2.4 tag (with its footer, as tags at the end of a file have) is
//   appended after the last frame;
void AppendId3v24Tag(const std::string& path);

// The first audio stream of `path` as the ffmpeg command line decodes it,
// mixed to one channel, at its own rate.
std::vector<float> ReferenceDecode(const std::string& path);

// Probes `input` and cuts it into `folder` (under the next free name) with
// start and end in seconds, as the cutter does. Returns the entry's status.
uint8_t RunCut(AVConvert& engine, const std::string& input, const std::string& folder,
               double startSeconds, double endSeconds);

// `zorvani-cli verify FILE --length-samples N` at its default tolerance of
// one sample: the file's header agrees with its frames and its decode, and it
// plays `samples` samples. Fails the calling test otherwise, with the report.
void ExpectVerifies(const std::string& mp3, int64_t samples);

// Where `clip` best matches `reference` around `expectedStart`: the lag (0 when
// it starts exactly there) within +-maxLag, and the normalised correlation
// there.
struct Alignment {
    int lag = 0;
    double correlation = 0.0;
};
Alignment Align(const std::vector<float>& clip, const std::vector<float>& reference,
                int64_t expectedStart, int maxLag);

}  // namespace exacttest
