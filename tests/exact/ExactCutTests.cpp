#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/avutil.h>
#include <libavutil/mathematics.h>
}

#include "AVConvert.h"
#include "EngineTestUtil.h"
#include "ExactFixtures.h"
#include "RangeRules.h"
#include "TestSupport.h"

using exacttest::Align;
using exacttest::AppendId3v24Tag;
using exacttest::ExpectVerifies;
using exacttest::InsertJunkBetweenMp3Frames;
using exacttest::MakeNoise;
using exacttest::ReferenceDecode;
using exacttest::RewriteAsCrcProtectedMp3;
using exacttest::RewriteWithSox;
using exacttest::RunCut;
using exacttest::StateWrongWavByteRate;
using testsupport::TempDir;

namespace {

struct Source {
    const char* name;
    const char* file;
    int rate;
    int channels;
    std::vector<std::string> codecArgs;
    // Turns what ffmpeg wrote into the source: another tool's encoding, or
    // damage.
    void (*rewrite)(const std::string& path) = nullptr;
};

// ffmpeg's output for a tool that re-encodes it.
const std::vector<std::string> kWavForTool = {"-c:a", "pcm_s16le", "-f", "wav"};

const Source kSources[] = {
    {"Wav", "s.wav", 44100, 2, {"-c:a", "pcm_s16le"}},
    {"Flac", "s.flac", 44100, 2, {"-c:a", "flac"}},
    {"Mp3Cbr", "s.mp3", 44100, 2, {"-c:a", "libmp3lame", "-b:a", "192k"}},
    {"Mp3CbrWithoutXing",
     "s.mp3",
     44100,
     2,
     {"-c:a", "libmp3lame", "-b:a", "192k", "-write_xing", "0"}},
    {"Mp3Vbr", "s.mp3", 44100, 2, {"-c:a", "libmp3lame", "-q:a", "4"}},
    {"Mp3VbrWithoutXing",
     "s.mp3",
     44100,
     2,
     {"-c:a", "libmp3lame", "-q:a", "4", "-write_xing", "0"}},
    {"Mp3Mpeg2At22050", "s.mp3", 22050, 1, {"-c:a", "libmp3lame", "-b:a", "64k"}},
    {"OggVorbis", "s.ogg", 44100, 2, {"-c:a", "libvorbis"}},
    {"OggOpus", "s.opus", 48000, 2, {"-c:a", "libopus"}},
    {"WebmOpus", "s.webm", 48000, 2, {"-c:a", "libopus"}},
    {"WebmVorbis", "s.webm", 44100, 2, {"-c:a", "libvorbis"}},
    {"MatroskaAac", "s.mka", 44100, 2, {"-c:a", "aac"}},
    {"MatroskaMp3", "s.mka", 44100, 2, {"-c:a", "libmp3lame"}},
    {"MatroskaPcm", "s.mka", 44100, 2, {"-c:a", "pcm_s16le"}},
    {"MatroskaFlac", "s.mka", 44100, 2, {"-c:a", "flac"}},
    {"M4aAac", "s.m4a", 44100, 2, {"-c:a", "aac"}},
    {"Wma", "s.wma", 44100, 2, {"-c:a", "wmav2"}},
    {"Mp2", "s.mp2", 44100, 2, {"-c:a", "mp2"}},
    {"Ac3Surround", "s.ac3", 48000, 6, {"-c:a", "ac3"}},
    // ffmpeg's ADPCM WAV header states a byte rate that is not the real one.
    {"ImaAdpcmWavByFfmpeg", "s.wav", 44100, 2, {"-c:a", "adpcm_ima_wav"}},
    {"MsAdpcmWavByFfmpeg", "s.wav", 44100, 2, {"-c:a", "adpcm_ms"}},
    {"PcmWavWithWrongByteRate", "s.wav", 44100, 2, {"-c:a", "pcm_s16le"}, &StateWrongWavByteRate},
    // sox pads the last block; its fact chunk states the length before that.
    {"ImaAdpcmWavBySox", "s.wav", 44100, 2, kWavForTool,
     [](const std::string& p) {
         RewriteWithSox(p, {"-e", "ima-adpcm"});
     }},
    {"MsAdpcmWavBySox", "s.wav", 44100, 2, kWavForTool,
     [](const std::string& p) {
         RewriteWithSox(p, {"-e", "ms-adpcm"});
     }},
    {"Mp3WithJunkBetweenFrames",
     "s.mp3",
     44100,
     2,
     {"-c:a", "libmp3lame", "-b:a", "128k"},
     &InsertJunkBetweenMp3Frames},
    {"Mp3WithTrailingId3v24",
     "s.mp3",
     44100,
     2,
     {"-c:a", "libmp3lame", "-b:a", "128k"},
     &AppendId3v24Tag},
    {"Mp3WithCrcAt44100", "s.mp3", 44100, 2, kWavForTool, &RewriteAsCrcProtectedMp3},
    {"Mp3WithCrcAt32000", "s.mp3", 32000, 2, kWavForTool, &RewriteAsCrcProtectedMp3},
    {"Mp3At8kbps8000", "s.mp3", 8000, 1, {"-c:a", "libmp3lame", "-b:a", "8k"}},
    // Granule positions that start 1.5 s in, as in a stream cut from a longer
    // one.
    {"OggVorbisShiftedGranules",
     "s.ogg",
     44100,
     2,
     {"-c:a", "libvorbis", "-output_ts_offset", "1.5"}},
    // The last packet is shorter than the others.
    {"CafAlac", "s.caf", 44100, 2, {"-c:a", "alac"}},
    // A varying level, so that the encoder's voice detection keeps every
    // frame (ffmpeg decodes no comfort-noise frames).
    {"AmrNbBySox",
     "s.amr",
     8000,
     1,
     {"-af", "tremolo=f=4:d=0.9", "-c:a", "pcm_s16le", "-f", "wav"},
     [](const std::string& p) {
         RewriteWithSox(p, {"-t", "amr-nb", "-C", "7"});
     }},
    // Louder and steady: about a fifth of the frames become comfort noise
    // and "no data" frames, which FFmpeg's decoder skips.
    {"AmrNbWithComfortNoiseBySox",
     "s.amr",
     8000,
     1,
     {"-af", "volume=2", "-c:a", "pcm_s16le", "-f", "wav"},
     [](const std::string& p) {
         RewriteWithSox(p, {"-t", "amr-nb", "-C", "7"});
     }},
    // 191630 samples leave 58 samples of end trim in the last 960-sample
    // packet (after the 312 samples of pre-skip).
    {"OggOpusShortEndTrim",
     "s.opus",
     48000,
     2,
     {"-af", "atrim=end_sample=191630", "-c:a", "libopus"}},
    {"Mp4Opus", "s.mp4", 48000, 2, {"-c:a", "libopus"}},
};

struct Range {
    const char* name;
    int32_t startMs;
    int32_t endMs;  // past the 4 s fixtures means "to the end"
};

const Range kRanges[] = {
    {"from 0", 0, 1234},           {"to the end", 2500, 3600000},
    {"inside", 1013, 2987},        {"about one frame", 1500, 1526},
    {"a few samples", 2000, 2003},
};

// round(ms x rate / 1000), halves up: the rule a cut's ends follow.
int64_t MsToSample(int64_t ms, int rate) {
    return (ms * rate + 500) / 1000;
}

void PrintTo(const Source& source, std::ostream* out) {
    *out << source.name;
}

class ExactCutTest : public ::testing::TestWithParam<Source> {};

// Every cut decodes to exactly the source's own samples over its range: the
// length to the sample and the content lined up at offset 0.
TEST_P(ExactCutTest, CutsDecodeToTheSourceSamplesOfTheirRange) {
    const Source& source = GetParam();
    TempDir dir;
    const std::string input = dir.file(source.file);
    MakeNoise(input, source.rate, source.channels, 4.0, source.codecArgs);
    if (source.rewrite != nullptr) source.rewrite(input);
    if (HasFatalFailure()) return;
    const std::vector<float> reference = ReferenceDecode(input);
    ASSERT_GT(reference.size(), size_t(source.rate * 3));
    const int64_t referenceUs = av_rescale(int64_t(reference.size()), AV_TIME_BASE, source.rate);
    {
        // The probe tells the length of exactly that audio.
        AVConvert probe;
        probe.m_probePath = input;
        ASSERT_EQ(probe.ProbeFile(), 0);
        EXPECT_EQ(probe.m_durationUs, referenceUs)
            << "samples: " << av_rescale(probe.m_durationUs, source.rate, AV_TIME_BASE) << " of "
            << reference.size();
    }
    {
        // A start on the first sample past the audio is refused, before
        // anything is written.
        const int64_t pastMs = (int64_t(reference.size()) * 1000 + source.rate - 1) / source.rate;
        AVConvert engine;
        EXPECT_EQ(
            RunCut(engine, input, dir.path().string(), pastMs / 1000.0, pastMs / 1000.0 + 1.0),
            kStatusFailed);
        ASSERT_FALSE(engine.m_entryReasons.empty());
        EXPECT_NE(engine.m_entryReasons[0].find("is not inside the audio"), std::string::npos)
            << engine.m_entryReasons[0];
    }

    for (const Range& range : kRanges) {
        SCOPED_TRACE(range.name);
        AVConvert engine;
        ASSERT_EQ(RunCut(engine, input, dir.path().string(), range.startMs / 1000.0,
                         range.endMs / 1000.0),
                  kStatusCompleted)
            << (engine.m_entryReasons.empty() ? "" : engine.m_entryReasons[0]);
        const int64_t start = MsToSample(range.startMs, source.rate);
        const int64_t end =
            std::min<int64_t>(MsToSample(range.endMs, source.rate), int64_t(reference.size()));
        // FFmpeg's decoder cannot honour the header of an MP3 with 576-sample
        // frames that holds fewer than 47 samples (see ExactEndPadding).
        if (source.rate <= 24000 && end - start < 47) continue;
        const std::vector<float> clip = ReferenceDecode(engine.m_outputPaths[0]);
        EXPECT_EQ(testsupport::FfprobeValue(engine.m_outputPaths[0], "stream=sample_rate"),
                  std::to_string(source.rate));
        EXPECT_EQ(int64_t(clip.size()), end - start);
        ExpectVerifies(engine.m_outputPaths[0], end - start);
        if (clip.size() < 1000) continue;
        const auto alignment = Align(clip, reference, start, 5000);
        EXPECT_EQ(alignment.lag, 0);
        EXPECT_GT(alignment.correlation, 0.5);
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, ExactCutTest, ::testing::ValuesIn(kSources),
                         [](const auto& info) { return std::string(info.param.name); });

// The LAME header's padding matches what was sent, whatever the length leaves
// in the last frame (frames hold 1152 samples at 32-48 kHz, 576 below).
TEST(ExactEndPadding, EveryLengthAcrossAFrameDecodesExactly) {
    struct Rate {
        int rate;
        int frame;
    };
    for (const Rate r : {Rate{44100, 1152}, Rate{8000, 576}}) {
        SCOPED_TRACE(r.rate);
        TempDir dir;
        const std::string input = dir.file("tone.wav");
        MakeNoise(input, r.rate, 1, 3.0, {"-c:a", "pcm_s16le"});
        // The lengths that leave 1 to 46 samples in the last frame, a few
        // more across the frame, and clips shorter than a frame. (Below 47
        // samples at 576-sample frames FFmpeg's decoder cannot honour the
        // header: the end padding starts in the second frame, whose skip
        // field then cancels the rest of the start delay.)
        std::vector<int64_t> lengths;
        for (int64_t rest = 0; rest <= 50; ++rest) lengths.push_back(2 * r.frame + rest);
        for (int64_t rest = 60; rest < r.frame; rest += 97) lengths.push_back(r.frame + rest);
        for (int64_t tiny : {1, 2, 10, 46, 47, 48, 100}) {
            if (r.frame == 1152 || tiny >= 47) lengths.push_back(tiny);
        }
        for (const int64_t length : lengths) {
            SCOPED_TRACE(length);
            AVConvert engine;
            // Times that name samples exactly (the sample rule recovers them).
            const int64_t first = r.rate / 2;
            ASSERT_EQ(RunCut(engine, input, dir.path().string(), double(first) / r.rate,
                             double(first + length) / r.rate),
                      kStatusCompleted);
            EXPECT_EQ(int64_t(ReferenceDecode(engine.m_outputPaths[0]).size()), length);
            ExpectVerifies(engine.m_outputPaths[0], length);
            std::filesystem::remove(engine.m_outputPaths[0]);
        }
    }
}

// Cuts [a, b] and [b, c] meet: no sample of the source is lost or doubled,
// also where b x rate falls on half a sample.
TEST(ExactAdjacentCuts, MeetWithoutAMissingOrDoubledSample) {
    TempDir dir;
    const std::string input = dir.file("n.wav");
    MakeNoise(input, 44100, 1, 3.0, {"-c:a", "pcm_s16le"});
    const std::vector<float> reference = ReferenceDecode(input);
    const int32_t points[] = {5, 1005, 1015, 2003, 2010};  // 5 ms is 220.5 samples
    for (size_t i = 0; i + 1 < std::size(points); ++i) {
        const int32_t a = points[i], b = points[i + 1];
        SCOPED_TRACE(std::to_string(a) + ".." + std::to_string(b));
        AVConvert engine;
        ASSERT_EQ(RunCut(engine, input, dir.path().string(), a / 1000.0, b / 1000.0),
                  kStatusCompleted);
        const std::vector<float> clip = ReferenceDecode(engine.m_outputPaths[0]);
        EXPECT_EQ(int64_t(clip.size()), MsToSample(b, 44100) - MsToSample(a, 44100));
        ExpectVerifies(engine.m_outputPaths[0], MsToSample(b, 44100) - MsToSample(a, 44100));
        EXPECT_EQ(Align(clip, reference, MsToSample(a, 44100), 50).lag, 0);
        std::filesystem::remove(engine.m_outputPaths[0]);
    }
}

// A join's length is the sum of its parts, also when that sum leaves a few
// samples in the last frame.
TEST(ExactJoin, PartsWhoseSumLeavesAShortLastFrameDecodeToTheirSum) {
    TempDir dir;
    const int64_t lengths[] = {44100, 30001, 21531};  // sum = 83 x 1152 + 16
    std::vector<enginetest::Row> rows;
    int64_t sum = 0;
    for (size_t i = 0; i < std::size(lengths); ++i) {
        const std::string part = dir.file("part" + std::to_string(i) + ".wav");
        ASSERT_TRUE(testsupport::RunFfmpeg(
            {"-f", "lavfi", "-i", "anoisesrc=sample_rate=44100:duration=2", "-af",
             "atrim=end_sample=" + std::to_string(lengths[i]), "-ac", "2", part}));
        rows.push_back({part, double(lengths[i]) / 44100});
        sum += lengths[i];
    }
    ASSERT_EQ(sum % 1152, 16);
    AVConvert engine;
    enginetest::RunJob(engine, enginetest::MakeJoin(rows, dir.path().string()));
    ASSERT_FALSE(engine.m_writtenPath.empty());
    EXPECT_EQ(int64_t(ReferenceDecode(engine.m_writtenPath).size()), sum);
    ExpectVerifies(engine.m_writtenPath, sum);
}

}  // namespace

namespace {

// Probed lengths are the decoded audio's, to the sample: an MP3 whose bit
// rate switches (silence, then noise) and that has no Xing header is counted,
// not estimated from its first frame; with a LAME header the encoder delay and
// padding are taken off; an MP4 whose audio starts 0.5 s after its video
// counts its audio alone.
TEST(ExactProbe, LengthsAreTheDecodedAudios) {
    TempDir dir;
    const struct {
        const char* file;
        std::vector<std::string> args;
        double seconds;  // about
    } cases[] = {
        {"switching.mp3",
         {"-f", "lavfi", "-i", "anullsrc=r=44100:cl=stereo:d=3", "-f", "lavfi", "-i",
          "anoisesrc=sample_rate=44100:duration=3", "-filter_complex", "[0][1]concat=n=2:v=0:a=1",
          "-c:a", "libmp3lame", "-q:a", "2", "-write_xing", "0"},
         6.0},
        {"lame.mp3",
         {"-f", "lavfi", "-i", "anoisesrc=sample_rate=44100:duration=6", "-c:a", "libmp3lame",
          "-b:a", "128k"},
         6.0},
        {"late.mp4",
         {"-f", "lavfi", "-i", "testsrc=d=4.5:r=25:s=64x48", "-itsoffset", "0.5", "-f", "lavfi",
          "-i", "anoisesrc=sample_rate=44100:duration=4", "-c:v", "mpeg4", "-c:a", "aac"},
         4.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> args = c.args;
        args.push_back(dir.file(c.file));
        ASSERT_TRUE(testsupport::RunFfmpeg(args));
        // Without a LAME header the decoder plays the delay and padding too.
        const std::vector<float> reference = ReferenceDecode(dir.file(c.file));
        AVConvert probe;
        probe.m_probePath = dir.file(c.file);
        ASSERT_EQ(probe.ProbeFile(), 0);
        EXPECT_EQ(probe.m_durationUs, av_rescale(int64_t(reference.size()), AV_TIME_BASE, 44100));
        EXPECT_NEAR(probe.m_durationUs / 1e6, c.seconds, 0.1);
    }
}

}  // namespace
