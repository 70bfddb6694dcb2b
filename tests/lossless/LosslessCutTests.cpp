// The lossless MP3 cut, driven through zorvani-cli as a user runs it, with
// ffmpeg's decode of the source as the reference: the copied frames are the
// source's bytes, the decode is the source's over the range sample for
// sample, and `zorvani-cli verify` passes at one-sample tolerance. Cuts that
// cannot be copied exactly are re-encoded and still have the right length.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

#include "AVConvert.h"
#include "ByteSource.h"
#include "CopyOutputFile.h"
#include "FrameScanner.h"
#include "Jobs.h"
#include "Mp3Fixtures.h"
#include "Mp3Render.h"
#include "Mp3ScanCache.h"
#include "ScannedMp3Length.h"
#include "TestSupport.h"
#include "Timeline.h"

namespace {

using mp3test::Mp3Source;

std::string CliPath() {
    const char* dir = std::getenv("ZORVANI_BINARY_DIR");
    return std::string(dir != nullptr ? dir : ".") + "/cli/zorvani-cli";
}

std::string TimeCode(int64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld",
                  static_cast<long long>(ms / 3600000), static_cast<long long>(ms / 60000 % 60),
                  static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
    return text;
}

// The one rounding rule of the engine: sample = round(ms x rate / 1000).
int64_t SampleAt(int64_t ms, int rate) {
    return (ms * rate + 500) / 1000;
}

struct CutResult {
    int exitCode = -1;
    std::string way;   // "lossless frame copy" or "re-encoded"
    std::string path;  // the last line: the file written
    std::string output;
};

CutResult Cut(const std::string& input, int64_t startMs, int64_t endMs, const std::string& folder,
              bool reencode = false) {
    std::vector<std::string> argv = {
        CliPath(), "cut",           input,   "--start", TimeCode(startMs),
        "--end",   TimeCode(endMs), "--out", folder};
    if (reencode) argv.push_back("--reencode");
    CutResult r;
    r.exitCode = testsupport::RunProgram(argv, &r.output);
    std::vector<std::string> lines;
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (lines.size() >= 2) {
        r.path = lines.back();
        r.way = lines[lines.size() - 2];
    }
    return r;
}

// Interleaved 32-bit float samples of ffmpeg's decode, as bytes.
std::string DecodeF32(const std::string& path) {
    std::string bytes;
    testsupport::RunProgram({"ffmpeg", "-v", "error", "-nostdin", "-i", path, "-f", "f32le", "-"},
                            &bytes);
    return bytes;
}

// The same from mpg123 with its gapless decoding on: a second decoder that
// reads the LAME tag's delay and padding its own way.
std::string DecodeF32WithMpg123(const std::string& path) {
    std::string bytes;
    testsupport::RunProgram({"mpg123", "-q", "--gapless", "-e", "f32", "-s", path}, &bytes);
    return bytes;
}

// mpg123's synthesis rounds a float differently depending on where in its
// ring buffer a frame lands, so a copy that starts at another frame than the
// source differs from the source's decode by rounding (about -150 dBFS);
// anything a missing preroll or reservoir causes is far above this.
constexpr float kFloatRounding = 1e-6f;

// Largest difference between two runs of float samples over the shorter.
float LargestDifference(const std::string& a, const std::string& b) {
    const size_t count = std::min(a.size(), b.size()) / sizeof(float);
    float largest = 0;
    for (size_t i = 0; i < count; ++i) {
        float x = 0, y = 0;
        std::memcpy(&x, a.data() + i * sizeof(float), sizeof x);
        std::memcpy(&y, b.data() + i * sizeof(float), sizeof y);
        largest = std::max(largest, std::abs(x - y));
    }
    return largest;
}

bool Verifies(const std::string& path, int64_t samples, std::string& report) {
    return testsupport::RunProgram(
               {CliPath(), "verify", path, "--length-samples", std::to_string(samples)}, &report) ==
           0;
}

mp3::FrameScan ScanFile(const std::string& path) {
    mp3::FileSource source;
    EXPECT_TRUE(source.Open(path)) << path;
    return mp3::ScanFrames(source);
}

// The audio frames of `output` (after its tag frame, and after the up to
// three silent frames that may carry the bytes the first of them reaches
// back into) are one run of the source's frames, byte for byte.
void ExpectCopiedRun(const std::string& source, const std::string& output) {
    const std::vector<uint8_t> in = mp3test::ReadBytes(source);
    const std::vector<uint8_t> out = mp3test::ReadBytes(output);
    const mp3::FrameScan scanIn = ScanFile(source);
    const mp3::FrameScan scanOut = ScanFile(output);
    ASSERT_TRUE(scanOut.Clean() && scanOut.tag && scanOut.frames.size() >= 2);
    for (size_t lead = 0; lead <= 3 && lead < scanOut.frames.size(); ++lead) {
        const uint64_t begin = scanOut.frames[lead].offset;
        const size_t size = size_t(scanOut.audioEnd - begin);
        for (const mp3::FrameRecord& frame : scanIn.frames) {
            if (frame.offset + size <= in.size() &&
                std::memcmp(in.data() + frame.offset, out.data() + begin, size) == 0)
                return;
        }
    }
    ADD_FAILURE() << output << ": its audio frames are not a run of the source's";
}

struct SourceFile {
    Mp3Source source;
    std::string path;
    std::string decoded;
};

class LosslessCut : public testing::TestWithParam<Mp3Source> {
protected:
    static void SetUpTestSuite() { s_dir = new testsupport::TempDir; }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }
    static testsupport::TempDir* s_dir;
};
testsupport::TempDir* LosslessCut::s_dir = nullptr;

// From 0, to the end, one frame long (just over, so that it spans two),
// across many frames, and inside one frame (decoders cannot drop a start
// and an end inside the same frame: its frames are encoded, at the right
// length).
TEST_P(LosslessCut, RangesAreExactCopies) {
    const Mp3Source& source = GetParam();
    const std::string input = s_dir->file(source.name + ".mp3");
    ASSERT_TRUE(mp3test::MakeMp3(input, source, 4.0));
    const std::string reference = DecodeF32(input);
    const std::string reference123 = DecodeF32WithMpg123(input);
    const int64_t bytesPerSample = 4 * source.channels;
    const int64_t total = int64_t(reference.size()) / bytesPerSample;
    {
        // The length the probe takes from our own scan is the decoder's.
        InputFile opened;
        ASSERT_EQ(OpenMediaFile(input, opened), 0);
        Mp3ScanCache cache;
        EXPECT_EQ(ScannedMp3Length(opened, cache), total);
    }
    const int64_t spf = source.sampleRate < 32000 ? 576 : 1152;
    const int64_t frameMs = spf * 1000 / source.sampleRate;
    // 8 ms starting just after the start of the 40th frame's decode.
    std::string why;
    const auto timeline = mp3::TimelineOf(ScanFile(input), why);
    ASSERT_TRUE(timeline) << why;
    const int64_t frameStart = 40 * spf - timeline->skip;
    const int64_t insideMs = (frameStart * 1000 + source.sampleRate - 1) / source.sampleRate + 1;
    ASSERT_EQ((SampleAt(insideMs, source.sampleRate) + timeline->skip) / spf, 40);
    ASSERT_EQ((SampleAt(insideMs + 8, source.sampleRate) + timeline->skip) / spf, 40);

    struct Range {
        const char* name;
        int64_t startMs, endMs;
        bool lossless;
    };
    const Range ranges[] = {
        {"from 0", 0, 1500, true},
        {"the first millisecond", 0, 1, true},
        {"to the end", 2500, 99999, true},
        {"one frame long", 2000, 2000 + frameMs + 1, true},
        {"across many frames", 700, 3300, true},
        {"inside one frame", insideMs, insideMs + 8, false},
    };
    for (const Range& range : ranges) {
        SCOPED_TRACE(range.name);
        // An MPEG-2 frame is 26 ms long: its first millisecond lies inside
        // the frame after the first and is not copied.
        if (spf == 576 && range.endMs == 1) continue;
        testsupport::TempDir out;
        const CutResult cut = Cut(input, range.startMs, range.endMs, out.path().string());
        ASSERT_EQ(cut.exitCode, 0) << cut.output;
        if (range.lossless)
            EXPECT_EQ(cut.way, "lossless frame copy");
        else
            EXPECT_EQ(cut.way.rfind("frames copied, ", 0), 0u) << cut.way;
        const int64_t a = SampleAt(range.startMs, source.sampleRate);
        const int64_t b = std::min(total, SampleAt(range.endMs, source.sampleRate));
        std::string report;
        EXPECT_TRUE(Verifies(cut.path, b - a, report)) << report;
        if (!range.lossless) continue;
        ExpectCopiedRun(input, cut.path);
        const std::string decoded = DecodeF32(cut.path);
        EXPECT_EQ(int64_t(decoded.size()) / bytesPerSample, b - a);
        EXPECT_TRUE(decoded ==
                    reference.substr(size_t(a * bytesPerSample), size_t((b - a) * bytesPerSample)))
            << "the decode differs from the source's over the range";
        const std::string decoded123 = DecodeF32WithMpg123(cut.path);
        EXPECT_EQ(int64_t(decoded123.size()) / bytesPerSample, b - a);
        EXPECT_LT(LargestDifference(decoded123, reference123.substr(size_t(a * bytesPerSample))),
                  kFloatRounding)
            << "mpg123's decode differs from its decode of the source over the range";
    }
}

INSTANTIATE_TEST_SUITE_P(Mp3, LosslessCut, testing::ValuesIn(mp3test::StandardSources()),
                         [](const auto& info) { return info.param.name; });

// Where the scan cannot tell the length as every decoder does, it leaves it
// to the container layer's count.
TEST(ScannedLength, DeclinesWhatDecodersMayDisagreeOn) {
    testsupport::TempDir dir;
    const std::string clean = dir.file("clean.mp3");
    ASSERT_TRUE(mp3test::MakeMp3(clean, mp3test::StandardSources().front(), 2.0));
    std::vector<uint8_t> bytes = mp3test::ReadBytes(clean);
    const mp3::FrameScan scan = ScanFile(clean);
    ASSERT_GT(scan.frames.size(), 40u);
    // Junk between two frames.
    std::vector<uint8_t> junk = bytes;
    junk.insert(junk.begin() + long(scan.frames[30].offset), 700, uint8_t(0x11));
    // A tag that counts other frames than there are: the last frame lost.
    std::vector<uint8_t> shortened(bytes.begin(), bytes.begin() + long(scan.frames.back().offset));
    const std::string noTag = dir.file("notag.mp3");
    ASSERT_TRUE(testsupport::RunFfmpeg({"-i", clean, "-c", "copy", "-write_xing", "0", noTag}));
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {{"junk.mp3", junk}, {"shortened.mp3", shortened}, {"notag.mp3", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        if (!c.bytes.empty()) {
            ASSERT_TRUE(mp3test::WriteBytes(path, c.bytes));
        }
        InputFile opened;
        ASSERT_EQ(OpenMediaFile(path, opened), 0);
        Mp3ScanCache cache;
        EXPECT_EQ(ScannedMp3Length(opened, cache), -1);
    }
}

// Low bit rates, where the bit reservoir reaches several frames back (a
// 64 kbit/s MP3, 32 kbit/s at 16 kHz, 8 kbit/s at 8 kHz): the copy is still
// exact in both decoders, the bytes its first frames reach back into carried
// by one silent frame in front. Asked for, the cut is re-encoded.
TEST(LosslessCutReservoir, DeepReservoirSourcesCopyExactly) {
    testsupport::TempDir dir;
    const Mp3Source sources[] = {{"low64", 44100, 2, {"-b:a", "64k"}},
                                 {"low32", 16000, 2, {"-b:a", "32k"}},
                                 {"low8", 8000, 1, {"-b:a", "8k"}}};
    for (const Mp3Source& source : sources) {
        SCOPED_TRACE(source.name);
        const std::string input = dir.file(source.name + ".mp3");
        ASSERT_TRUE(mp3test::MakeMp3(input, source, 4.0));
        const int64_t bytesPerSample = 4 * source.channels;
        const int64_t a = SampleAt(1234, source.sampleRate), b = SampleAt(3000, source.sampleRate);
        testsupport::TempDir out;
        const CutResult cut = Cut(input, 1234, 3000, out.path().string());
        ASSERT_EQ(cut.exitCode, 0) << cut.output;
        EXPECT_EQ(cut.way, "lossless frame copy");
        std::string report;
        EXPECT_TRUE(Verifies(cut.path, b - a, report)) << report;
        ExpectCopiedRun(input, cut.path);
        for (const auto decode : {&DecodeF32, &DecodeF32WithMpg123}) {
            const std::string reference =
                decode(input).substr(size_t(a * bytesPerSample), size_t((b - a) * bytesPerSample));
            const std::string decoded = decode(cut.path);
            ASSERT_EQ(decoded.size(), reference.size());
            EXPECT_LT(LargestDifference(decoded, reference), kFloatRounding);
        }
    }
    const std::string low = dir.file("low64.mp3");
    testsupport::TempDir out;
    const CutResult asked = Cut(low, 1000, 3000, out.path().string(), true);
    ASSERT_EQ(asked.exitCode, 0) << asked.output;
    EXPECT_EQ(asked.way, "re-encoded: re-encoding was asked for");
    std::string report;
    EXPECT_TRUE(Verifies(asked.path, SampleAt(3000, 44100) - SampleAt(1000, 44100), report))
        << report;
}

// A job at another bit rate than the source's is re-encoded, at that rate.
TEST(LosslessCutFallback, OtherSettingsAreReencoded) {
    testsupport::TempDir dir;
    const std::string input = dir.file("cbr.mp3");
    ASSERT_TRUE(mp3test::MakeMp3(input, mp3test::StandardSources()[0], 3.0));
    AVConvert engine;
    // The engine side: the probe's settings copy, a different bit rate does not.
    for (const int bitRate : {128000, 192000}) {
        SCOPED_TRACE(bitRate);
        testsupport::TempDir out;
        engine.m_probePath = input;
        ASSERT_EQ(engine.ProbeFile(), 0);
        engine.Start(CutJob{input, out.path().string(), 0.5, 2.5, JobEncoding{bitRate, 44100, 2}});
        engine.WaitForWorker();
        EXPECT_EQ(engine.m_fileStatus[0], kStatusCompleted);
        EXPECT_EQ(engine.m_lossless, bitRate == 128000);
        // The copy's bit rate is the source's frames' (a silent first frame
        // may differ); the re-encoded file's is the one asked for.
        if (!engine.m_lossless) {
            EXPECT_EQ(testsupport::FfprobeValue(engine.m_outputPaths[0], "stream=bit_rate"),
                      std::to_string(bitRate));
        }
        std::string report;
        EXPECT_TRUE(Verifies(engine.m_outputPaths[0], SampleAt(2000, 44100), report)) << report;
    }
}

// A stop between two runs of frames publishes a finished file that plays
// the start of the range exactly.
TEST(LosslessCutStop, StoppedCopyIsAFinishedFile) {
    testsupport::TempDir dir;
    const std::string input = dir.file("cbr320.mp3");
    ASSERT_TRUE(mp3test::MakeMp3(input, mp3test::StandardSources()[1], 12.0));
    Mp3Render copy;
    const int64_t a = SampleAt(1000, 44100), b = SampleAt(11000, 44100);
    Edit edit;
    edit.segments.push_back({input, open(input.c_str(), O_RDONLY | O_CLOEXEC), a, b, {}});
    ASSERT_TRUE(copy.Prepare(std::move(edit))) << copy.why();
    CopyOutputFile output;
    ASSERT_TRUE(output.Create(dir.file("stopped.mp3"))) << output.error();
    std::atomic<bool> stop{false};
    double lastShare = 0;
    const auto result = copy.Write(output, {}, "Lavf", stop, [&](double share) {
        lastShare = share;
        if (share >= 0.2) stop = true;  // after a run of frames
    });
    int32_t suffix = -1;
    ASSERT_TRUE(output.Publish(suffix)) << output.error();
    EXPECT_EQ(result, Mp3Render::Result::Stopped);
    EXPECT_GT(lastShare, 0.0);
    EXPECT_LT(lastShare, 1.0);
    const int64_t played = copy.samplesWritten();
    ASSERT_GT(played, 0);
    ASSERT_LT(played, b - a);
    std::string report;
    EXPECT_TRUE(Verifies(output.path(), played, report)) << report;
    const std::string reference = DecodeF32(input);
    EXPECT_TRUE(DecodeF32(output.path()) == reference.substr(size_t(a * 8), size_t(played * 8)));
}

// Tags and a picture go in front as for a re-encoded cut; the source's
// ID3v1 tag at its end does not come along.
TEST(LosslessCutTags, TextTagsAndPictureInFrontNothingAtTheEnd) {
    testsupport::TempDir dir;
    const std::string plain = dir.file("plain.mp3");
    ASSERT_TRUE(mp3test::MakeMp3(plain, mp3test::StandardSources()[0], 3.0));
    const std::string cover = dir.file("cover.png");
    ASSERT_TRUE(testsupport::RunFfmpeg(
        {"-f", "lavfi", "-i", "color=c=red:s=32x32:d=1", "-frames:v", "1", cover}));
    const std::string tagged = dir.file("tagged.mp3");
    ASSERT_TRUE(testsupport::RunFfmpeg({"-i",
                                        plain,
                                        "-i",
                                        cover,
                                        "-map",
                                        "0",
                                        "-map",
                                        "1",
                                        "-c",
                                        "copy",
                                        "-id3v2_version",
                                        "3",
                                        "-write_id3v1",
                                        "1",
                                        "-metadata",
                                        "title=Cut Title",
                                        "-metadata",
                                        "artist=Someone",
                                        "-disposition:v",
                                        "attached_pic",
                                        tagged}));
    testsupport::TempDir out;
    const CutResult cut = Cut(tagged, 500, 2500, out.path().string());
    ASSERT_EQ(cut.exitCode, 0) << cut.output;
    EXPECT_EQ(cut.way, "lossless frame copy");
    EXPECT_EQ(testsupport::FfprobeValue(cut.path, "format_tags=title"), "Cut Title");
    EXPECT_EQ(testsupport::FfprobeValue(cut.path, "format_tags=artist"), "Someone");
    EXPECT_EQ(testsupport::FfprobeValue(cut.path, "stream=codec_name"), "mp3\npng");
    const std::vector<uint8_t> bytes = mp3test::ReadBytes(cut.path);
    ASSERT_GT(bytes.size(), 128u);
    EXPECT_NE(std::memcmp(bytes.data() + bytes.size() - 128, "TAG", 3), 0);
    std::string report;
    EXPECT_TRUE(Verifies(cut.path, SampleAt(2500, 44100) - SampleAt(500, 44100), report)) << report;
}

}  // namespace

namespace {

struct JoinResult {
    int exitCode = -1;
    std::string way;   // the line saying how the join was made
    std::string path;  // the file written
    std::string output;
};

JoinResult Join(const std::vector<std::string>& inputs, const std::string& folder,
                bool reencode = false) {
    std::vector<std::string> argv = {CliPath(), "join"};
    argv.insert(argv.end(), inputs.begin(), inputs.end());
    argv.insert(argv.end(), {"--out", folder});
    if (reencode) argv.push_back("--reencode");
    JoinResult r;
    r.exitCode = testsupport::RunProgram(argv, &r.output);
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("frames copied", 0) == 0 || line.rfind("lossless", 0) == 0 ||
            line.rfind("re-encoded", 0) == 0)
            r.way = line;
        r.path = line;
    }
    return r;
}

// The largest step between neighbouring samples of one channel in
// [from, to) of interleaved float bytes.
float LargestStep(const std::string& bytes, int channels, int64_t from, int64_t to) {
    const auto sample = [&](int64_t i) {
        float value = 0;
        std::memcpy(&value, bytes.data() + size_t(i) * sizeof(float), sizeof value);
        return value;
    };
    const int64_t count = int64_t(bytes.size() / sizeof(float)) / channels;
    float largest = 0;
    for (int64_t i = std::max<int64_t>(from, 1); i < std::min(to, count); ++i)
        for (int c = 0; c < channels; ++c)
            largest = std::max(largest,
                               std::abs(sample(i * channels + c) - sample((i - 1) * channels + c)));
    return largest;
}

}  // namespace

// Pieces cut from one recording line up with each other's frames: joined
// again, they give the recording's samples, the frames copied except around
// the seam, with no sample lost or added and no step at the seam.
TEST(LosslessJoin, PiecesOfOneRecordingJoinBackExactly) {
    testsupport::TempDir dir;
    for (const Mp3Source& source : {mp3test::StandardSources()[0], mp3test::StandardSources()[2],
                                    mp3test::StandardSources()[3], mp3test::StandardSources()[4]}) {
        SCOPED_TRACE(source.name);
        const std::string input = dir.file(source.name + ".mp3");
        ASSERT_TRUE(mp3test::MakeMp3(input, source, 5.0));
        const int64_t bytesPerSample = 4 * source.channels;
        const int64_t spf = source.sampleRate < 32000 ? 576 : 1152;
        // Three pieces: 0.2 to 1.234 s, to 2.5 s, to 4.321 s.
        const int64_t edges[] = {200, 1234, 2500, 4321};
        std::vector<std::string> pieces;
        for (int p = 0; p < 3; ++p) {
            const std::string folder = dir.file(source.name + "-" + std::to_string(p));
            std::filesystem::create_directories(folder);
            const CutResult cut = Cut(input, edges[p], edges[p + 1], folder);
            ASSERT_EQ(cut.exitCode, 0) << cut.output;
            pieces.push_back(cut.path);
        }
        const std::string out = dir.file(source.name + "-joined");
        std::filesystem::create_directories(out);
        const JoinResult join = Join(pieces, out);
        ASSERT_EQ(join.exitCode, 0) << join.output;
        EXPECT_EQ(join.way.rfind("frames copied, ", 0), 0u) << join.way;
        const int64_t a = SampleAt(edges[0], source.sampleRate);
        const int64_t b = SampleAt(edges[3], source.sampleRate);
        std::string report;
        EXPECT_TRUE(Verifies(join.path, b - a, report)) << report;
        for (const auto decode : {&DecodeF32, &DecodeF32WithMpg123}) {
            const std::string reference =
                decode(input).substr(size_t(a * bytesPerSample), size_t((b - a) * bytesPerSample));
            const std::string decoded = decode(join.path);
            ASSERT_EQ(decoded.size(), reference.size());
            // Outside four frames either side of each seam, the samples are
            // the recording's.
            int64_t from = 0;
            for (int p = 1; p <= 3; ++p) {
                const int64_t seam = p < 3 ? SampleAt(edges[p], source.sampleRate) - a : b - a;
                const int64_t to = p < 3 ? seam - 4 * spf : seam;
                EXPECT_LT(LargestDifference(decoded.substr(size_t(from * bytesPerSample),
                                                           size_t((to - from) * bytesPerSample)),
                                            reference.substr(size_t(from * bytesPerSample))),
                          kFloatRounding)
                    << "samples " << from << " to " << to;
                if (p < 3) {
                    // No click: the seam's steps are the recording's own.
                    EXPECT_LE(LargestStep(decoded, source.channels, seam - 4 * spf, seam + 4 * spf),
                              1.5f * LargestStep(reference, source.channels, seam - 4 * spf,
                                                 seam + 4 * spf) +
                                  0.01f);
                }
                from = seam + 4 * spf;
            }
        }
    }
}

// Files encoded on their own: the output plays every sample of each once,
// the file whose frames the output's grid follows is copied byte for byte,
// and asked for, the join is re-encoded.
TEST(LosslessJoin, SeparateFilesAreJoinedGaplessly) {
    testsupport::TempDir dir;
    const Mp3Source source = mp3test::StandardSources()[0];
    std::vector<std::string> files;
    int64_t total = 0;
    for (const double seconds : {2.3, 4.1, 1.7}) {
        files.push_back(dir.file("part" + std::to_string(files.size()) + ".mp3"));
        ASSERT_TRUE(mp3test::MakeMp3(files.back(), source, seconds));
        total += int64_t(DecodeF32(files.back()).size()) / 8;
    }
    for (const bool reencode : {false, true}) {
        SCOPED_TRACE(reencode ? "re-encoded" : "copied");
        const std::string out = dir.file(reencode ? "joined-reencoded" : "joined-copied");
        std::filesystem::create_directories(out);
        const JoinResult join = Join(files, out, reencode);
        ASSERT_EQ(join.exitCode, 0) << join.output;
        std::string report;
        EXPECT_TRUE(Verifies(join.path, total, report)) << report;
        if (reencode) {
            EXPECT_EQ(join.way, "re-encoded: re-encoding was asked for");
            continue;
        }
        EXPECT_EQ(join.way.rfind("frames copied, ", 0), 0u) << join.way;
        // The longest file's frames, but for those at its seams, are a run
        // of the output's bytes.
        const std::vector<uint8_t> longest = mp3test::ReadBytes(files[1]);
        const std::vector<uint8_t> joined = mp3test::ReadBytes(join.path);
        const mp3::FrameScan scan = ScanFile(files[1]);
        const uint64_t from = scan.frames[4].offset;
        const uint64_t to = scan.frames[scan.frames.size() - 4].offset;
        const auto run = std::search(joined.begin(), joined.end(), longest.begin() + long(from),
                                     longest.begin() + long(to));
        EXPECT_NE(run, joined.end()) << "the longest file's frames were not copied";
    }
}

// A stop while a join copies and encodes publishes a finished file that
// verifies and holds the start of the join.
TEST(LosslessJoin, StoppedJoinIsAFinishedFile) {
    testsupport::TempDir dir;
    JoinJob job;
    job.outputFolder = dir.path().string();
    for (const double seconds : {9.3, 20.1, 20.7}) {
        const std::string file = dir.file("long" + std::to_string(job.rows.size()) + ".mp3");
        ASSERT_TRUE(mp3test::MakeMp3(file, mp3test::StandardSources()[0], seconds));
        job.rows.push_back({file, 0.0, seconds});
    }
    AVConvert engine;
    ASSERT_TRUE(engine.Start(job));
    // Stop once the render is under way, whatever the machine's speed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (engine.m_percent < 20 && engine.m_currentIndex < engine.m_fileCount &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine.m_stopRequested = true;
    engine.WaitForWorker();
    ASSERT_FALSE(engine.m_writtenPath.empty());
    EXPECT_TRUE(engine.m_lossless.load());
    std::string report;
    EXPECT_TRUE(testsupport::RunProgram({CliPath(), "verify", engine.m_writtenPath}, &report) == 0)
        << report;
    EXPECT_NE(engine.m_fileStatus[2], kStatusCompleted);
}

// However short, an encoded output is an MP3 to ffprobe and to our own
// verify (whose tag CRC check covers mono and MPEG-2 and 2.5 frames), at the
// length asked for.
TEST(Mp3Outputs, ShortEncodedOutputsAreMp3) {
    testsupport::TempDir dir;
    for (const int rate : {8000, 22050, 44100}) {
        for (const int channels : {1, 2}) {
            const std::string source =
                dir.file("noise" + std::to_string(rate) + "-" + std::to_string(channels) + ".wav");
            ASSERT_TRUE(testsupport::RunFfmpeg(
                {"-f", "lavfi", "-i", "anoisesrc=c=pink:a=0.3:d=1:r=" + std::to_string(rate), "-ac",
                 std::to_string(channels), source}));
            for (const int samples : {1, 29, 577, 1153, 5000}) {
                SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(channels) +
                             " channels, " + std::to_string(samples) + " samples");
                // FFmpeg drops a start delay that reaches into the second
                // 576-sample frame only until the frame that also carries
                // the end padding: clips this short at 24 kHz and below play
                // 529 samples long there (a limit README's Accuracy names).
                if (rate <= 24000 && samples < 47) continue;
                // A time that falls on exactly that sample at this rate.
                const int64_t ms = std::max<int64_t>(1, (int64_t(samples) * 1000) / rate);
                const int64_t expected = SampleAt(ms, rate);
                testsupport::TempDir out;
                const CutResult cut = Cut(source, 0, ms, out.path().string());
                ASSERT_EQ(cut.exitCode, 0) << cut.output;
                EXPECT_EQ(testsupport::FfprobeValue(cut.path, "format=format_name"), "mp3");
                std::string report;
                EXPECT_TRUE(Verifies(cut.path, expected, report)) << report;
            }
        }
    }
}

// A source whose frames outnumber FFmpeg's seek index (about 27 minutes of
// 320 kbps MP3): a seek to a late start reads through tens of megabytes to
// find its place, which is no junk where audio should be. Both ways of
// cutting reach the range and cut it exactly.
TEST(LongSources, CutFarIntoALongMp3) {
    testsupport::TempDir dir;
    const std::string source = dir.file("long.mp3");
    ASSERT_TRUE(testsupport::RunFfmpeg(
        {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=1620", "-ac", "1",
         "-c:a", "libmp3lame", "-b:a", "320k", "-compression_level", "9", source}));
    for (const bool reencode : {true, false}) {
        SCOPED_TRACE(reencode ? "re-encoded" : "copied");
        const std::string folder = dir.file(reencode ? "encoded" : "copied");
        std::filesystem::create_directory(folder);
        const CutResult cut = Cut(source, 26 * 60000, 26 * 60000 + 5000, folder, reencode);
        ASSERT_EQ(cut.exitCode, 0) << cut.output;
        std::string report;
        EXPECT_TRUE(Verifies(cut.path, 5 * 48000, report)) << report;
    }
}
