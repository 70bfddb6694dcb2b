#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/avutil.h>
#include <libavutil/mathematics.h>
}

#include "AVConvert.h"
#include "AudioDecoder.h"
#include "ExactFixtures.h"
#include "TestSupport.h"

using exacttest::ReferenceDecode;
using testsupport::TempDir;

namespace {

// Where the first `count` samples handed out from `position` on differ from
// the reference's; -1 when they all match.
int64_t FirstMismatch(const std::vector<float>& got, int64_t position,
                      const std::vector<float>& reference) {
    for (size_t i = 0; i < got.size(); ++i) {
        const size_t at = size_t(position) + i;
        if (at >= reference.size() || std::fabs(got[i] - reference[at]) > 1e-6f) return int64_t(i);
    }
    return -1;
}

// The preview plays the probe's timeline: its length is the probed length,
// its first sample is position 0 and is the reference's first sample, it
// hands out exactly the reference's number of samples, and a seek lands on
// the position asked for.
TEST(ExactTimeline, PreviewPositionsAndLengthAreTheProbes) {
    const struct {
        const char* name;
        const char* file;
        std::vector<std::string> args;
        bool seeksExactly;  // the container's timestamps name single samples
    } cases[] = {
        {"late mp4",
         "late.mp4",
         {"-f", "lavfi", "-i", "testsrc=d=4.5:r=25:s=64x48", "-itsoffset", "0.5", "-f", "lavfi",
          "-i", "anoisesrc=sample_rate=44100:duration=4", "-c:v", "mpeg4", "-c:a", "aac"},
         true},
        {"mp3",
         "s.mp3",
         {"-f", "lavfi", "-i", "anoisesrc=sample_rate=44100:duration=4", "-c:a", "libmp3lame"},
         true},
        {"wma",
         "s.wma",
         {"-f", "lavfi", "-i", "anoisesrc=sample_rate=44100:duration=4", "-c:a", "wmav2"},
         false},
        {"webm vorbis",
         "s.webm",
         {"-f", "lavfi", "-i", "anoisesrc=sample_rate=44100:duration=4", "-c:a", "libvorbis"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file(c.file);
        std::vector<std::string> args = c.args;
        args.push_back(path);
        ASSERT_TRUE(testsupport::RunFfmpeg(args));
        const std::vector<float> reference = ReferenceDecode(path);
        const int rate = 44100;

        AVConvert probe;
        probe.m_probePath = path;
        ASSERT_EQ(probe.ProbeFile(), 0);
        EXPECT_EQ(probe.m_durationUs, av_rescale(int64_t(reference.size()), AV_TIME_BASE, rate));

        plavo::AudioDecoder decoder;
        ASSERT_TRUE(decoder.Open(path)) << decoder.Error();
        EXPECT_EQ(std::llround(decoder.Info().durationSeconds * rate), int64_t(reference.size()));
        decoder.SetOutputFormat(rate, 1);
        std::vector<float> samples;
        int frames = 0;
        int64_t position = -1, total = 0;
        ASSERT_EQ(decoder.Decode(samples, frames, position), plavo::DecodeStatus::Audio);
        EXPECT_EQ(position, 0);
        samples.resize(size_t(frames));
        EXPECT_EQ(FirstMismatch(samples, position, reference), -1);
        total += frames;
        while (decoder.Decode(samples, frames, position) == plavo::DecodeStatus::Audio)
            total += frames;
        EXPECT_EQ(total, int64_t(reference.size()));

        if (!c.seeksExactly) continue;
        const int64_t target = 2 * rate + 123;
        decoder.Seek(target);
        ASSERT_EQ(decoder.Decode(samples, frames, position), plavo::DecodeStatus::Audio);
        // (The preview does not decode the frames before the seek point that
        // the first few samples lean on, so only the position is compared.)
        EXPECT_EQ(position, target);
    }
}

}  // namespace
