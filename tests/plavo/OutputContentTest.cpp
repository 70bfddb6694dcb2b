// What the device actually receives, captured through SDL's disk driver from a
// file whose samples tell their own position.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "AudioAnalysis.h"
#include "GainEnvelope.h"
#include "Plavo.h"
#include "PlayerFixtures.h"

using namespace plavotest;

namespace {

constexpr int kFrames = static_cast<int>(kRampRate * kRampSeconds);

std::atomic<int> g_ends{0};
void CountEnd() {
    g_ends.fetch_add(1);
}

// Runs of consecutive file frames in the captured output; silence between
// samples (pauses, underruns) does not break a run, a jump does.
struct PlayedRun {
    long first;
    long last;
};
std::vector<PlayedRun> PlayedRuns(const std::vector<float>& samples) {
    std::vector<PlayedRun> runs;
    for (float s : samples) {
        const long frame = RampFrameOf(s, kFrames);
        if (frame < 0) continue;
        if (!runs.empty() && frame == runs.back().last + 1)
            runs.back().last = frame;
        else
            runs.push_back({frame, frame});
    }
    return runs;
}

double LongestSilenceSeconds(const std::vector<float>& samples) {
    size_t longest = 0, current = 0;
    bool started = false;  // silence before the first sound is the device idling
    for (float s : samples) {
        if (RampFrameOf(s, kFrames) >= 0) {
            started = true;
            current = 0;
        } else if (started) {
            longest = std::max(longest, ++current);
        }
    }
    return static_cast<double>(longest) / kRampRate;
}

class OutputContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        GetFixtures();
        g_ends = 0;
        Plavo_Initialize(&CountEnd, nullptr, nullptr);
    }
    void TearDown() override {
        Plavo_Close();
        Plavo_Initialize(nullptr, nullptr, nullptr);
    }

    // Plays `file` (the ramp unless named) with `actions` applied, to its
    // end; the captured samples.
    std::vector<float> Capture(const std::function<void()>& actions, std::string file = {}) {
        testsupport::TempDir dir;
        DiskCapture capture(dir.file("out.raw"));
        m_capture = &capture;
        EXPECT_NE(OpenFile(file.empty() ? GetFixtures().ramp : file), -1);
        actions();
        m_capture = nullptr;
        EXPECT_TRUE(WaitFor([] { return g_ends.load() > 0; }, std::chrono::seconds(8)));
        Plavo_Close();
        return capture.Samples();
    }

    // Waits until the device has taken `seconds` more output (sound or
    // silence) than it had: a busy machine may run its thread late, so wall
    // time alone says nothing about what it wrote.
    void WaitForDeviceOutput(double seconds) {
        const size_t target =
            m_capture->WrittenSamples() + static_cast<size_t>(seconds * kRampRate);
        EXPECT_TRUE(WaitFor([&] { return m_capture->WrittenSamples() >= target; },
                            std::chrono::seconds(60)));
    }

    // Waits until playback has reached `seconds` of the file: the device
    // has then played the audio before it, however late a busy machine ran
    // the decoder (output alone may still be silence while it catches up).
    static void WaitForPosition(double seconds) {
        EXPECT_TRUE(WaitFor([&] { return CurrentSeconds() >= seconds; }, std::chrono::seconds(60)));
    }

    DiskCapture* m_capture = nullptr;
};

TEST_F(OutputContentTest, SeeksPlayFromTheTargetAndDropStaleAudio) {
    struct Case {
        const char* name;
        std::function<void()> actions;
        std::vector<long> runStarts;  // -1: wherever playback had got to
    };
    const std::vector<Case> cases = {
        {"seek while playing",
         [this] {
             Plavo_Start();
             WaitForPosition(0.1);
             Plavo_SetCurrentPosition(1.5);
         },
         {0, 12000}},
        {"seek by fraction while paused",
         [this] {
             Plavo_Start();
             WaitForPosition(0.1);
             Plavo_Pause();
             Plavo_SetPos(0.5f);
             SleepMs(200);
             Plavo_Start();
         },
         {0, 8000}},
        {"stop rewinds",
         [this] {
             Plavo_Start();
             WaitForPosition(0.1);
             Plavo_Stop();
             SleepMs(100);
             Plavo_SetCurrentPosition(1.75);
             Plavo_Start();
         },
         {0, 14000}},
        {"two seeks in a row keep only the last",
         [this] {
             Plavo_SetCurrentPosition(0.5);
             Plavo_SetCurrentPosition(1.0);
             Plavo_Start();
             WaitForPosition(1.1);
             Plavo_SetCurrentPosition(0.25);
             Plavo_SetCurrentPosition(1.8);
         },
         {8000, 14400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_ends = 0;
        const std::vector<PlayedRun> runs = PlayedRuns(Capture(c.actions));
        ASSERT_EQ(runs.size(), c.runStarts.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_NEAR(runs[i].first, c.runStarts[i], 1) << "run " << i;
            if (i + 1 < runs.size()) {
                EXPECT_GT(runs[i].last, runs[i].first + 400) << "run " << i;
            }
        }
        EXPECT_EQ(runs.back().last, kFrames - 1) << "played to the end";
    }
}

// A range plays from its start sample and the player ends it by itself: the
// last sample the device gets is the one before the stop sample, found by the
// rule a cut maps its end point with (round(seconds x rate), halves up).
TEST_F(OutputContentTest, StartUntilEndsJustBeforeTheStopSample) {
    struct Case {
        const char* name;
        double start;
        double stop;
        long first;  // -1: nothing plays
        long last;
    };
    const Case cases[] = {
        {"inside the file", 0.5, 1.25, 4000, 9999},
        {"a stop between two samples rounds half up", 0.25, 1.0000625, 2000, 8000},
        {"a stop just below the half rounds down", 0.25, 1.000062, 2000, 7999},
        {"a stop past the end ends with the file", 1.5, 9.0, 12000, kFrames - 1},
        {"a stop at the start plays nothing", 1.0, 1.0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_ends = 0;
        const std::vector<PlayedRun> runs = PlayedRuns(Capture([&c] {
            Plavo_SetCurrentPosition(c.start);
            Plavo_StartUntil(c.stop);
        }));
        EXPECT_EQ(g_ends.load(), 1);
        if (c.first < 0) {
            EXPECT_TRUE(runs.empty());
            continue;
        }
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_NEAR(runs[0].first, c.first, 1);
        EXPECT_EQ(runs[0].last, c.last);
    }
}

// The RMS level of each whole `window` frames of `frames` mono samples.
std::vector<double> WindowLevels(const float* samples, long frames, long window) {
    std::vector<double> levels;
    for (long at = 0; at + window <= frames; at += window) {
        double power = 0;
        for (long i = at; i < at + window; ++i) power += double(samples[i]) * samples[i];
        levels.push_back(std::sqrt(power / window));
    }
    return levels;
}

std::string CliPath() {
    const char* dir = std::getenv("ZORVANI_BINARY_DIR");
    return std::string(dir ? dir : ".") + "/cli/zorvani-cli";
}

// Play clip shapes the clip with the envelope a cut writes: over each 10 ms
// window of a constant sine the level follows the curve (within 0.5 dB, away
// from the first and the last 10 ms of each fade, where a window would
// straddle the fade's edge) and between the fades it is the sine's own; the
// same clip cut by zorvani-cli with the same fades has the same envelope
// (each level taken against the clip's unfaded middle, as the encoder shifts
// the whole level a little). Plain StartUntil plays the clip unfaded.
TEST_F(OutputContentTest, PlayClipFollowsTheFadeCurveAsTheCutFileDoes) {
    constexpr double kStart = 0.5;
    constexpr double kStop = 2.5;
    constexpr long kClipFrames = static_cast<long>((kStop - kStart) * kSineRate);
    constexpr long kWindow = kSineRate / 100;  // 10 ms: ten whole periods of the sine
    struct Case {
        const char* name;
        bool faded;
        PlavoFades fades;
        const char* cliCurve;
    };
    const Case cases[] = {
        {"equal power", true, {0.5, 0.3, PLAVO_FADE_COSINE, 0}, "cosine"},
        {"linear", true, {0.25, 0.6, PLAVO_FADE_LINEAR, 0}, "linear"},
        {"StartUntil plays unfaded", false, {}, nullptr},
    };
    const double level = kSineAmplitude / std::sqrt(2.0);
    const auto decibels = [](double ratio) { return 20 * std::log10(ratio); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_ends = 0;
        const std::vector<float> samples = Capture(
            [&c] {
                if (c.faded) {
                    Plavo_PlayClip(kStart, kStop, &c.fades);
                } else {
                    Plavo_SetCurrentPosition(kStart);
                    Plavo_StartUntil(kStop);
                }
            },
            GetFixtures().sine);
        // The clip is the one stretch of sound: no sample of the sine is 0,
        // and even a fade's first and last samples keep a little of it.
        const auto sounding = [](float s) { return std::fabs(s) > 1e-7f; };
        const auto first = std::find_if(samples.begin(), samples.end(), sounding);
        ASSERT_NE(first, samples.end());
        const auto last = std::find_if(samples.rbegin(), samples.rend(), sounding).base();
        ASSERT_EQ(last - first, kClipFrames) << "the clip plays whole, and only the clip";
        const std::vector<double> heard = WindowLevels(&*first, kClipFrames, kWindow);

        const Fades fades = FadesAtRate(
            {c.fades.inSeconds, c.fades.outSeconds,
             c.fades.curve == PLAVO_FADE_LINEAR ? FadeCurve::Linear : FadeCurve::Cosine, false},
            kSineRate);
        // Windows wholly inside a fade, away from its first and last 10 ms,
        // with the curve's level over each; and the windows between the fades.
        std::vector<std::pair<size_t, double>> inFades;
        std::vector<size_t> middle;
        for (size_t w = 0; w < heard.size(); ++w) {
            const long at = long(w) * kWindow;
            double curvePower = 0;
            for (long i = at; i < at + kWindow; ++i) {
                const double in = i < fades.in ? CurveGain(fades.curve, (i + 0.5) / fades.in) : 1.0;
                const long fromEnd = kClipFrames - i;
                const double out = fromEnd <= fades.out
                                       ? CurveGain(fades.curve, (fromEnd - 0.5) / fades.out)
                                       : 1.0;
                curvePower += in * in * out * out;
            }
            const bool inFadeIn = at < fades.in;
            const bool inFadeOut = at + kWindow > kClipFrames - fades.out;
            if (!inFadeIn && !inFadeOut) {
                middle.push_back(w);
            } else if (at >= kWindow && (!inFadeIn || at + 2 * kWindow <= fades.in) &&
                       (!inFadeOut || at >= kClipFrames - fades.out + kWindow) &&
                       at + 2 * kWindow <= kClipFrames) {
                inFades.emplace_back(w, std::sqrt(curvePower / kWindow));
            }
        }
        for (size_t w : middle)
            EXPECT_NEAR(decibels(heard[w] / level), 0.0, 0.01) << "window " << w;
        for (const auto& [w, gain] : inFades) {
            EXPECT_NEAR(decibels(heard[w] / (level * gain)), 0.0, 0.5) << "window " << w;
        }
        if (!c.faded) continue;
        EXPECT_GT(inFades.size(), 50u);

        testsupport::TempDir out;
        std::string output;
        ASSERT_EQ(
            testsupport::RunProgram({CliPath(), "cut", GetFixtures().sine, "--start", "0.5",
                                     "--end", "2.5", "--fade-in", std::to_string(c.fades.inSeconds),
                                     "--fade-out", std::to_string(c.fades.outSeconds),
                                     "--fade-curve", c.cliCurve, "--out", out.path()},
                                    &output),
            0)
            << output;
        const testsupport::DecodedAudio cut = testsupport::DecodeAudioFile(out.file("sine.mp3"));
        ASSERT_TRUE(cut.ok) << cut.error;
        ASSERT_EQ(cut.channels, 1);
        ASSERT_EQ(long(cut.samples.size()), kClipFrames);
        const std::vector<double> written = WindowLevels(cut.samples.data(), kClipFrames, kWindow);
        double writtenMiddle = 0;
        for (size_t w : middle) writtenMiddle += written[w] / middle.size();
        for (const auto& [w, gain] : inFades) {
            EXPECT_NEAR(decibels(written[w] / writtenMiddle), decibels(heard[w] / level), 0.5)
                << "window " << w;
        }
    }
}

TEST_F(OutputContentTest, PauseSilencesAndResumeContinuesWithoutLossOrRepeat) {
    const std::vector<float> samples = Capture([this] {
        Plavo_Start();
        WaitForDeviceOutput(0.3);
        Plavo_Pause();
        WaitForDeviceOutput(0.3);
        Plavo_Start();
    });
    const std::vector<PlayedRun> runs = PlayedRuns(samples);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].first, 0);
    EXPECT_EQ(runs[0].last, kFrames - 1);
    const long sounding = std::count_if(samples.begin(), samples.end(),
                                        [](float s) { return RampFrameOf(s, kFrames) >= 0; });
    EXPECT_EQ(sounding, kFrames);
    EXPECT_GT(LongestSilenceSeconds(samples), 0.2);
}

TEST_F(OutputContentTest, VolumeScalesTheOutput) {
    const std::vector<float> samples = Capture([] {
        Plavo_SetVolume(16384);
        Plavo_SetCurrentPosition(1.7);
        Plavo_Start();
    });
    float loudest = 0;
    for (float s : samples) loudest = std::max(loudest, s);
    EXPECT_NEAR(loudest, (kRampLow + kRampSpan) * 16384.0f / 65535.0f, 0.005f);
    Plavo_SetVolume(65535);
}

}  // namespace
