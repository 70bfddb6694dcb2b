// The preview's decoder after a seek: the samples it hands out at a position
// are the file's samples at that position, also where the container's
// timestamps after a seek are worked out from a byte rate that is not the
// real one (ADPCM in a WAV written by ffmpeg).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AudioDecoder.h"
#include "TestSupport.h"

namespace {

std::vector<float> DecodeWithFfmpeg(const std::string& path) {
    std::string bytes;
    testsupport::RunProgram({"ffmpeg", "-v", "error", "-nostdin", "-i", path, "-f", "f32le", "-"},
                            &bytes);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

TEST(DecoderSeek, SeeksLandOnTheTargetSample) {
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        const char* codec;
    };
    const Case cases[] = {{"pcm", "pcm_s16le"}, {"ima", "adpcm_ima_wav"}, {"ms", "adpcm_ms"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".wav");
        ASSERT_TRUE(
            testsupport::RunFfmpeg({"-f", "lavfi", "-i", "anoisesrc=c=pink:r=44100:a=0.3:d=6",
                                    "-ac", "2", "-c:a", c.codec, path}));
        const std::vector<float> reference = DecodeWithFfmpeg(path);
        plavo::AudioDecoder decoder;
        ASSERT_TRUE(decoder.Open(path)) << decoder.Error();
        decoder.SetOutputFormat(44100, 2);
        for (const int64_t target : {110250, 44100 * 4 + 17, 1000}) {
            SCOPED_TRACE(target);
            decoder.Seek(target);
            std::vector<float> samples;
            int frames = 0;
            int64_t position = -1;
            ASSERT_EQ(decoder.Decode(samples, frames, position), plavo::DecodeStatus::Audio);
            ASSERT_GT(frames, 0);
            EXPECT_EQ(position, target);
            const size_t count = std::min<size_t>(size_t(frames) * 2, 2000);
            ASSERT_LE(size_t(position) * 2 + count, reference.size());
            float largest = 0;
            for (size_t i = 0; i < count; ++i)
                largest =
                    std::max(largest, std::abs(samples[i] - reference[size_t(position) * 2 + i]));
            EXPECT_LT(largest, 1e-4f) << "the samples at the position are not the file's";
        }
    }
}

}  // namespace
