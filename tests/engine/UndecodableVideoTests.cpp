#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "AVConvert.h"
#include "AudioAnalysis.h"
#include "EngineTestUtil.h"
#include "TestSupport.h"

using enginetest::Probe;
using enginetest::RunJob;
using testsupport::RunFfmpeg;
using testsupport::TempDir;

namespace {

// Replaces every occurrence of `from` in a file by `to` (same length); fails
// the test when there is none.
void PatchAll(const std::string& path, const std::string& from, const std::string& to) {
    ASSERT_EQ(from.size(), to.size());
    std::ifstream in(path, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    ASSERT_NE(data.find(from), std::string::npos) << from << " not in " << path;
    for (size_t at = data.find(from); at != std::string::npos; at = data.find(from, at))
        data.replace(at, from.size(), to);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
}

// FFmpeg's name for the codec of the file's video stream ("unknown" when it
// knows none).
std::string VideoCodecName(const std::string& path) {
    std::string name;
    testsupport::RunProgram({"ffprobe", "-v", "error", "-select_streams", "v", "-show_entries",
                             "stream=codec_name", "-of", "csv=p=0", path},
                            &name);
    return name;
}

// A movie whose video stream's codec is one FFmpeg has no decoder for: the
// audio must still probe and cut as if the video were not there.
TEST(UndecodableVideo, AudioProbesAndCutsExactly) {
    const struct {
        const char* file;
        const char* videoCodec;
        const char* audioCodec;
        int codecId;
        const char* codecTag;    // how the container names the video codec
        const char* unknownTag;  // the same length, known to no decoder
    } cases[] = {
        // MP4 names MPEG-4 video a second time inside its sample entry; H.264
        // only by the entry's code.
        {"movie.mp4", "libx264", "aac", 0x15002, "avc1", "qqqq"},
        {"movie.mkv", "mpeg4", "pcm_s16le", 0x10000, "V_MPEG4/ISO/ASP", "V_QQQQQ/ISO/ASP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        const std::string input = dir.file(c.file);
        ASSERT_TRUE(
            RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=2", "-f", "lavfi",
                       "-i", "sine=sample_rate=44100:duration=2", "-c:v", c.videoCodec, "-pix_fmt",
                       "yuv420p", "-c:a", c.audioCodec, "-shortest", input}));
        PatchAll(input, c.codecTag, c.unknownTag);
        ASSERT_EQ(VideoCodecName(input), "unknown\n");

        AVConvert engine;
        ASSERT_EQ(Probe(engine, input), 0) << engine.m_probeError;
        EXPECT_EQ(engine.m_audioCodecId, c.codecId);
        EXPECT_EQ(engine.m_audioSampleRate, 44100);
        EXPECT_EQ(engine.m_audioChannels, 1);
        // AAC in MP4 ends on a whole frame: allow one.
        EXPECT_NEAR(engine.m_durationUs / 1e6, 2.0, 0.024);

        RunJob(engine, CutJob{input, dir.path().string(), 0.5, 1.25});
        ASSERT_EQ(engine.m_fileStatus[0], kStatusCompleted) << engine.m_entryReasons[0];
        const testsupport::DecodedAudio cut = testsupport::DecodeAudioFile(engine.m_outputPaths[0]);
        ASSERT_TRUE(cut.ok) << cut.error;
        EXPECT_NEAR(cut.seconds(), 0.75, 1e-6);
    }
}

}  // namespace
