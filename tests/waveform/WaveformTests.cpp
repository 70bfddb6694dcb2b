#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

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

std::vector<WavePeak> Blocks(int count, int8_t low, int8_t high, uint8_t rms) {
    return std::vector<WavePeak>(count, WavePeak{low, high, rms});
}

// A waveform of 3 x 4096 base blocks: loud (+-100), silent, loud.
std::unique_ptr<Waveform> LoudSilentLoud() {
    auto waveform = std::make_unique<Waveform>();
    waveform->Start(44100, 3 * 4096 * 16);
    waveform->Append(Blocks(4096, -100, 100, 70));
    waveform->Append(Blocks(4096, 0, 0, 0));
    waveform->Append(Blocks(4096, -100, 100, 70));
    waveform->Finish(nullptr, 3 * 4096 * 16);
    return waveform;
}

TEST(Waveform, ColumnsShowTheGapAtEveryZoom) {
    const auto waveform = LoudSilentLoud();
    const double total = 3 * 4096 * 16;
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
    EXPECT_FALSE(waveform.Columns(0, 16, 4)[0].known);
    waveform.Start(44100, 4096 * 16);
    // Fewer blocks than a coarse block holds: the coarse query must still see them.
    waveform.Append(Blocks(1000, -50, 50, 30));
    const auto peaks = waveform.Columns(0, 4096 * 16 / 4.0, 4);
    EXPECT_TRUE(peaks[0].known);
    EXPECT_FLOAT_EQ(peaks[0].max, 50 / 127.0f);
    EXPECT_FALSE(peaks[1].known);
    EXPECT_FALSE(peaks[3].known);
    EXPECT_EQ(waveform.readyFrames(), 1000 * 16);
    EXPECT_FALSE(waveform.finished());

    // The last, shorter block counts with its own length.
    const WavePeak last{-20, 20, 10};
    waveform.Finish(&last, 1000 * 16 + 5);
    EXPECT_EQ(waveform.readyFrames(), 1000 * 16 + 5);
    EXPECT_EQ(waveform.expectedFrames(), 1000 * 16 + 5);
    EXPECT_EQ(waveform.state(), WaveformState::Complete);
    EXPECT_TRUE(waveform.Columns(1000 * 16 + 1, 2, 1)[0].known);
    EXPECT_FALSE(waveform.Columns(1000 * 16 + 5, 2, 1)[0].known);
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
