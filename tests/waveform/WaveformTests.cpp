#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <random>
#include <thread>

#include "ChunkPeaks.h"
#include "InputStream.h"
#include "TestSupport.h"
#include "Waveform.h"
#include "WaveformAnalysis.h"
#include "WaveformCache.h"

namespace {

using testsupport::TempDir;

// Three seconds: a 0.8 tone, one second of digital silence, the tone again.
bool MakeToneWithGap(const std::string& path, int rate, int channels,
                     const std::vector<std::string>& codecArgs) {
    // The same expression for every channel, so the mean of them is the tone itself.
    const std::string one = "if(between(t\\,1\\,2)\\,0\\,0.8*sin(2*PI*440*t))";
    std::string exprs = one;
    for (int c = 1; c < channels; ++c) {
        exprs += '|';
        exprs += one;
    }
    std::vector<std::string> args = {"-f", "lavfi", "-i",
                                     "aevalsrc=" + exprs + ":s=" + std::to_string(rate) + ":d=3"};
    args.insert(args.end(), codecArgs.begin(), codecArgs.end());
    args.push_back(path);
    return testsupport::RunFfmpeg(args);
}

// Waits for the analysis to end; the bound only turns a hang into a failure.
bool WaitFinished(const Waveform& waveform) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!waveform.finished()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Frames per base block at 44.1 kHz.
const int kBase = Waveform::BaseBlockFor(44100);

std::vector<WavePeak> Blocks(int count, int8_t low, int8_t high, uint8_t rms) {
    return std::vector<WavePeak>(count, WavePeak{low, high, rms});
}

// A waveform of 3 x 4096 base blocks: loud (+-100), silent, loud.
std::unique_ptr<Waveform> LoudSilentLoud() {
    auto waveform = std::make_unique<Waveform>();
    waveform->Start(44100, 3 * 4096 * kBase);
    waveform->Append(Blocks(4096, -100, 100, 70));
    waveform->Append(Blocks(4096, 0, 0, 0));
    waveform->Append(Blocks(4096, -100, 100, 70));
    waveform->Finish(nullptr, 3 * 4096 * kBase);
    return waveform;
}

TEST(Waveform, ColumnsShowTheGapAtEveryZoom) {
    const auto waveform = LoudSilentLoud();
    const double total = 3 * 4096 * kBase;
    // Column widths from below one base block up to the coarsest levels.
    for (const int columns : {3, 12, 300, 3000, 12288, 100000}) {
        const auto peaks = waveform->Columns(0.0, total / columns, columns);
        for (int c = 0; c < columns; ++c) {
            const double centre = (c + 0.5) / columns;
            // Columns touching a boundary may show either side.
            const double from = double(c) / columns, to = double(c + 1) / columns;
            if (from < 1.0 / 3 && to > 1.0 / 3) continue;
            if (from < 2.0 / 3 && to > 2.0 / 3) continue;
            const bool silent = centre > 1.0 / 3 && centre < 2.0 / 3;
            ASSERT_TRUE(peaks[c].known) << columns << " columns, column " << c;
            EXPECT_FLOAT_EQ(peaks[c].max, silent ? 0.0f : 100 / 127.0f)
                << columns << " columns, column " << c;
            EXPECT_FLOAT_EQ(peaks[c].min, silent ? 0.0f : -100 / 127.0f);
            EXPECT_NEAR(peaks[c].rms, silent ? 0.0f : 70 / 127.0f, 1.0 / 127);
        }
    }
}

TEST(Waveform, OnlyWhatIsAnalysedIsKnown) {
    Waveform waveform;
    EXPECT_FALSE(waveform.Columns(0, kBase, 4)[0].known);
    waveform.Start(44100, 4096 * kBase);
    // Fewer blocks than a coarse block holds: the coarse query must still see them.
    waveform.Append(Blocks(1000, -50, 50, 30));
    const auto peaks = waveform.Columns(0, 4096 * kBase / 4.0, 4);
    EXPECT_TRUE(peaks[0].known);
    EXPECT_FLOAT_EQ(peaks[0].max, 50 / 127.0f);
    EXPECT_FALSE(peaks[1].known);
    EXPECT_FALSE(peaks[3].known);
    EXPECT_EQ(waveform.readyFrames(), 1000 * kBase);
    EXPECT_FALSE(waveform.finished());

    // The last, shorter block counts with its own length.
    const WavePeak last{-20, 20, 10};
    waveform.Finish(&last, 1000 * kBase + 5);
    EXPECT_EQ(waveform.readyFrames(), 1000 * kBase + 5);
    EXPECT_EQ(waveform.expectedFrames(), 1000 * kBase + 5);
    EXPECT_EQ(waveform.state(), WaveformState::Complete);
    EXPECT_TRUE(waveform.Columns(1000 * kBase + 1, 2, 1)[0].known);
    EXPECT_FALSE(waveform.Columns(1000 * kBase + 5, 2, 1)[0].known);
    EXPECT_FALSE(waveform.Columns(-10, 2, 1)[0].known);
}

struct FileCase {
    const char* name;
    int rate;
    int channels;
    std::vector<std::string> codec;
};

// Decodes real files of several sample formats and layouts and finds the
// silent second where it is.
TEST(WaveformAnalysis, FindsTheSilentMiddleOfARealFile) {
    const FileCase cases[] = {
        {"s16.wav", 44100, 2, {"-c:a", "pcm_s16le"}},
        {"u8-mono.wav", 22050, 1, {"-c:a", "pcm_u8"}},
        {"float.wav", 48000, 2, {"-c:a", "pcm_f32le"}},
        {"stereo.mp3", 44100, 2, {"-c:a", "libmp3lame", "-b:a", "128k"}},
        {"five.flac", 96000, 6, {"-c:a", "flac"}},
    };
    TempDir dir;
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        ASSERT_TRUE(MakeToneWithGap(path, c.rate, c.channels, c.codec));
        Waveform waveform;
        const std::atomic<bool> stop{false};
        AnalyseWaveform(path, waveform, stop);
        ASSERT_EQ(waveform.state(), WaveformState::Complete) << waveform.error();
        EXPECT_EQ(waveform.sampleRate(), c.rate);
        EXPECT_NEAR(waveform.durationSeconds(), 3.0, 0.01);

        constexpr int kColumns = 30;  // a tenth of a second each
        const auto peaks = waveform.Columns(0, 3.0 * c.rate / kColumns, kColumns);
        for (int col = 0; col < kColumns; ++col) {
            ASSERT_TRUE(peaks[col].known) << "column " << col;
            if (col == 9 || col == 10 || col == 19 || col == 20) continue;  // edges
            if (col > 10 && col < 19) {
                EXPECT_LE(peaks[col].max - peaks[col].min, 2 / 127.0f) << "column " << col;
                EXPECT_LE(peaks[col].rms, 1 / 127.0f) << "column " << col;
            } else {
                EXPECT_NEAR(peaks[col].max, 0.8f, 0.05f) << "column " << col;
                EXPECT_NEAR(peaks[col].min, -0.8f, 0.05f) << "column " << col;
                EXPECT_NEAR(peaks[col].rms, 0.8f / std::sqrt(2.0f), 0.05f) << "column " << col;
            }
        }
    }
}

// The base blocks of a finished waveform, read back one block per column.
std::vector<ColumnPeak> BaseBlocks(const Waveform& waveform) {
    const int block = Waveform::BaseBlockFor(waveform.sampleRate());
    const int64_t frames = waveform.readyFrames();
    return waveform.Columns(0.0, block, static_cast<int>((frames + block - 1) / block));
}

// A chunk's peaks cut on the grid of the whole file join into exactly the
// blocks of one piece, wherever the cuts fall: on a block edge, inside one,
// a chunk shorter than a block, an empty chunk.
TEST(ChunkPeaks, ChunksCutAnywhereJoinIntoTheBlocksOfOnePiece) {
    constexpr int kBlock = 64;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    std::vector<float> samples(40 * kBlock + 17);
    for (float& s : samples) s = sample(random);
    const int64_t total = static_cast<int64_t>(samples.size());

    const auto joined = [&](const std::vector<int64_t>& cuts) {
        Waveform waveform;
        waveform.Start(44100, total);
        PeakJoiner joiner(waveform);
        int64_t from = 0;
        for (const int64_t cut : cuts) {
            joiner.Join(ReduceChunk(samples.data() + from, cut - from, from, kBlock));
            from = cut;
        }
        joiner.Join(ReduceChunk(samples.data() + from, total - from, from, kBlock));
        joiner.Finish(total);
        return BaseBlocks(waveform);
    };
    const std::vector<ColumnPeak> whole = joined({});
    ASSERT_EQ(whole.size(), 41u);
    const std::vector<std::vector<int64_t>> cutLists = {
        {kBlock},                                   // on an edge
        {kBlock + 1, 5 * kBlock - 1},               // inside blocks
        {3, 10, 11, 63, 64, 65},                    // chunks shorter than a block
        {100, 100, 2000},                           // an empty chunk
        {40 * kBlock, 40 * kBlock + 16},            // in the last, short block
        {1000, 1001, 1002, 1003, 2559, 2560, 2561}  // single samples around edges
    };
    for (const auto& cuts : cutLists) {
        SCOPED_TRACE(::testing::PrintToString(cuts));
        const std::vector<ColumnPeak> pieces = joined(cuts);
        ASSERT_EQ(pieces.size(), whole.size());
        for (size_t i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(pieces[i].min, whole[i].min) << "block " << i;
            EXPECT_EQ(pieces[i].max, whole[i].max) << "block " << i;
            EXPECT_EQ(pieces[i].rms, whole[i].rms) << "block " << i;
        }
    }
}

// Twenty seconds of noise decoded in chunks of a third of a second by two
// threads give the waveform of one decoder from start to end: the same
// length to the sample, and every block the same (or one step of rounding
// apart, where a sum of squares was added in another order).
TEST(WaveformAnalysis, ChunkedDecodeGivesTheWaveformOfOneDecoder) {
    const FileCase cases[] = {
        {"noise.mp3", 44100, 2, {"-c:a", "libmp3lame", "-b:a", "128k"}},
        {"noise-vbr.mp3", 44100, 2, {"-c:a", "libmp3lame", "-q:a", "7"}},
        {"noise.wav", 44100, 2, {"-c:a", "pcm_s16le"}},
        // Without noise substitution: the decoder fills such bands from a
        // random generator that runs through the whole file, so there a chunk
        // can only match in loudness, not sample by sample.
        {"noise.m4a", 48000, 2, {"-c:a", "aac", "-b:a", "96k", "-aac_pns", "0"}},
    };
    TempDir dir;
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        std::vector<std::string> args = {
            "-f",  "lavfi",
            "-i",  "anoisesrc=d=20:c=pink:a=0.5:seed=3:r=" + std::to_string(c.rate),
            "-ac", std::to_string(c.channels)};
        args.insert(args.end(), c.codec.begin(), c.codec.end());
        args.push_back(path);
        ASSERT_TRUE(testsupport::RunFfmpeg(args));

        const std::atomic<bool> stop{false};
        Waveform single;
        AnalyseWaveform(path, single, stop, WaveformOptions{1, 0});
        Waveform chunked;
        AnalyseWaveform(path, chunked, stop, WaveformOptions{2, 1 << 14});
        ASSERT_EQ(single.state(), WaveformState::Complete) << single.error();
        ASSERT_EQ(chunked.state(), WaveformState::Complete) << chunked.error();
        EXPECT_NEAR(single.durationSeconds(), 20.0, 0.1);
        ASSERT_EQ(chunked.readyFrames(), single.readyFrames());

        const std::vector<ColumnPeak> one = BaseBlocks(single);
        const std::vector<ColumnPeak> many = BaseBlocks(chunked);
        ASSERT_EQ(many.size(), one.size());
        size_t differing = 0;
        for (size_t i = 0; i < one.size(); ++i) {
            const float step = 1.0f / kWavePeakScale + 1e-6f;
            EXPECT_NEAR(many[i].min, one[i].min, step) << "block " << i;
            EXPECT_NEAR(many[i].max, one[i].max, step) << "block " << i;
            EXPECT_NEAR(many[i].rms, one[i].rms, step) << "block " << i;
            if (many[i].min != one[i].min || many[i].max != one[i].max || many[i].rms != one[i].rms)
                ++differing;
        }
        // Rounding touches a block now and then; audio out of place or
        // decoded without its preroll would touch most of them.
        EXPECT_LT(differing, one.size() / 100) << differing << " of " << one.size();
    }
}

// An hour of audio, the pyramid above it included, fits in 16 MB at the
// usual rates and at a high one.
TEST(Waveform, AnHourTakesAtMostSixteenMegabytes) {
    for (const int rate : {44100, 48000, 96000, 192000}) {
        SCOPED_TRACE(rate);
        const int64_t frames = int64_t{3600} * rate;
        const int block = Waveform::BaseBlockFor(rate);
        Waveform waveform;
        waveform.Start(rate, frames);
        // Appended a second at a time, as the analysis publishes them.
        const std::vector<WavePeak> second(static_cast<size_t>(rate / block), WavePeak{-9, 9, 5});
        for (int s = 0; s < 3600; ++s) waveform.Append(second);
        waveform.Finish(nullptr, frames);
        EXPECT_LE(waveform.memoryBytes(), size_t{16} << 20);
    }
}

// The input stops a demuxer that reads a long way without finding a packet;
// the analysis must report its packets to it, or a long file ends early (a
// 192 kbps MP3 stopped after about 17 of its 180 minutes).
TEST(WaveformAnalysis, AFileLongerThanTheJunkBoundIsReadToItsEnd) {
    TempDir dir;
    const std::string path = dir.file("long.wav");
    constexpr int kRate = 8000;  // mono 16-bit: 16000 bytes a second
    const int seconds = static_cast<int>(InputStream::kJunkBudgetBytes / (2 * kRate) * 5 / 4);
    ASSERT_TRUE(testsupport::RunFfmpeg(
        {"-f", "lavfi", "-i", "sine=d=" + std::to_string(seconds) + ":r=" + std::to_string(kRate),
         "-c:a", "pcm_s16le", path}));
    Waveform waveform;
    const std::atomic<bool> stop{false};
    AnalyseWaveform(path, waveform, stop);
    ASSERT_EQ(waveform.state(), WaveformState::Complete) << waveform.error();
    EXPECT_EQ(waveform.readyFrames(), int64_t{seconds} * kRate);
}

TEST(WaveformAnalysis, UnreadableInputFailsWithTheFileAndTheCause) {
    TempDir dir;
    const std::string text = dir.file("notes.mp3");
    std::ofstream(text) << "not audio at all\n";
    const std::string video = dir.file("silent-film.nut");
    ASSERT_TRUE(testsupport::RunFfmpeg(
        {"-f", "lavfi", "-i", "testsrc=d=1:s=64x48", "-c:v", "ffv1", video}));
    const struct {
        std::string path;
        std::string error;
    } cases[] = {
        {text, "notes.mp3: "},
        {dir.file("missing.wav"), "missing.wav: cannot open"},
        {dir.path().string(), ": cannot open"},
        {video, "silent-film.nut: no audio stream"},
    };
    for (const auto& c : cases) {
        Waveform waveform;
        const std::atomic<bool> stop{false};
        AnalyseWaveform(c.path, waveform, stop);
        EXPECT_EQ(waveform.state(), WaveformState::Failed) << c.path;
        EXPECT_NE(waveform.error().find(c.error), std::string::npos) << waveform.error();
        EXPECT_FALSE(waveform.Columns(0, 100, 3)[0].known);
    }
}

TEST(WaveformCache, KeepsOneWaveformPerFileAsItIsOnDisk) {
    TempDir dir;
    const std::string first = dir.file("first.wav");
    const std::string second = dir.file("second.wav");
    ASSERT_TRUE(MakeToneWithGap(first, 8000, 1, {}));
    ASSERT_TRUE(MakeToneWithGap(second, 8000, 1, {}));

    WaveformCache cache;
    const auto a = cache.Request(first);
    ASSERT_TRUE(WaitFinished(*a));
    EXPECT_EQ(a->state(), WaveformState::Complete);
    EXPECT_EQ(cache.Request(first), a);

    const auto b = cache.Request(second);
    EXPECT_NE(b, a);
    ASSERT_TRUE(WaitFinished(*b));
    EXPECT_EQ(cache.Request(first), a);
    EXPECT_EQ(cache.size(), 2u);

    // Rewritten with another length: analysed again.
    ASSERT_TRUE(testsupport::RunFfmpeg({"-f", "lavfi", "-i", "sine=d=1:r=8000", first}));
    const auto again = cache.Request(first);
    EXPECT_NE(again, a);
    ASSERT_TRUE(WaitFinished(*again));
    EXPECT_NEAR(again->durationSeconds(), 1.0, 0.01);
}

TEST(WaveformCache, ANewFileStopsTheUnfinishedOne) {
    TempDir dir;
    const std::string longFile = dir.file("long.wav");
    const std::string shortFile = dir.file("short.wav");
    ASSERT_TRUE(testsupport::RunFfmpeg({"-f", "lavfi", "-i", "sine=d=600:r=48000", longFile}));
    ASSERT_TRUE(MakeToneWithGap(shortFile, 8000, 1, {}));

    WaveformCache cache;
    const auto slow = cache.Request(longFile);
    const auto quick = cache.Request(shortFile);
    ASSERT_TRUE(WaitFinished(*quick));
    ASSERT_TRUE(WaitFinished(*slow));
    // Either it was stopped, or it had already finished (a very fast machine).
    if (slow->state() == WaveformState::Cancelled) {
        const auto restarted = cache.Request(longFile);
        EXPECT_NE(restarted, slow);
        ASSERT_TRUE(WaitFinished(*restarted));
        EXPECT_EQ(restarted->state(), WaveformState::Complete);
    } else {
        EXPECT_EQ(slow->state(), WaveformState::Complete);
    }
}

TEST(WaveformCache, DropsTheOldestFinishedWaveformsBeyondItsBudget) {
    TempDir dir;
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i) {
        files.push_back(dir.file(std::to_string(i) + ".wav"));
        ASSERT_TRUE(MakeToneWithGap(files.back(), 8000, 1, {}));
    }
    WaveformCache cache(1);  // room for nothing but the newest
    for (const auto& file : files) ASSERT_TRUE(WaitFinished(*cache.Request(file)));
    EXPECT_EQ(cache.size(), 1u);
}

}  // namespace
