/*
 * Drives the Plavo player through its C calls alone: opening files and reading their kind,
 * channels, duration and volume, a caller-given length, failing opens, play, pause, resume and
 * stop, seeks while playing or paused, clamping of out-of-range seeks and volumes, every call with
 * no file open, and reopening after SDL has quit. Position is read through CurrentSeconds and
 * polled against the wall clock, with generous limits for a busy machine. Each test relies on
 * TearDown closing the player and resetting Plavo_Initialize, so no file or callback carries over
 * to the next one.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "Plavo.h"
#include "PlayerFixtures.h"

using namespace plavotest;

namespace {

class PlaybackTest : public ::testing::Test {
protected:
    // GetFixtures is called for its side effect alone; its result is unused here.
    void SetUp() override { GetFixtures(); }
    // Closing first and then initializing with all-null arguments replaces whatever a test passed
    // to Plavo_Initialize, such as a name.
    void TearDown() override {
        Plavo_Close();
        Plavo_Initialize(nullptr, nullptr, nullptr);
    }
};

double ProbedDuration(const std::string& path) {
    // std::atof yields 0 if ffprobe's answer is not a number, which would fail the duration
    // comparisons.
    return std::atof(testsupport::FfprobeValue(path, "format=duration").c_str());
}

// Kind is 1 for the audio-only files and 2 for the file with video. A freshly opened file reports
// position 0 and volume 65535, the top of the range the clamp test shows.
TEST_F(PlaybackTest, LoadOrderReportsTypeAndDuration) {
    struct Case {
        const char* name;
        std::string path;
        int kind;
        int channels;
    };
    const Fixtures& f = GetFixtures();
    const std::vector<Case> cases = {
        {"mp3", f.mp3, 1, 2}, {"wav", f.wav, 1, 1}, {"video", f.withVideo, 2, 1}};
    // Initialized once; each case then names a file and opens it, replacing the previous one.
    Plavo_Initialize(nullptr, nullptr, L"zorvanitest");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetFileName(c.path);
        ASSERT_NE(Plavo_Open(), -1);
        int32_t kind = -1, channels = -1;
        EXPECT_EQ(Plavo_GetMideaType(&kind, &channels), 0);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(channels, c.channels);
        double duration = 0;
        Plavo_GetDuration(&duration);
        EXPECT_NEAR(duration, ProbedDuration(c.path), 0.05);
        float fraction = -1;
        Plavo_GetPos(&fraction);
        EXPECT_EQ(fraction, 0.0f);
        EXPECT_EQ(CurrentSeconds(), 0.0);
        int32_t volume = 0;
        Plavo_GetVolume(&volume);
        EXPECT_EQ(volume, 65535);
    }
}

// A length the caller probed is taken as it is (no second count of the file);
// naming another file forgets it.
TEST_F(PlaybackTest, AGivenLengthIsTakenUntilTheNextFileName) {
    const Fixtures& f = GetFixtures();
    SetFileName(f.mp3);
    // The given length is read as microseconds: 1234567 gives 1.234567 s, even though the mp3 is
    // longer.
    Plavo_SetFileLength(1234567);
    ASSERT_NE(Plavo_Open(), -1);
    double duration = 0;
    Plavo_GetDuration(&duration);
    EXPECT_DOUBLE_EQ(duration, 1.234567);

    // Naming the same file again drops the given length, so the duration falls back to the file's
    // own.
    SetFileName(f.mp3);
    ASSERT_NE(Plavo_Open(), -1);
    Plavo_GetDuration(&duration);
    EXPECT_NEAR(duration, ProbedDuration(f.mp3), 0.05);
}

// A failed open also leaves no earlier file open behind it.
TEST_F(PlaybackTest, OpenFailsOnFilesWithoutPlayableAudio) {
    const Fixtures& f = GetFixtures();
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"missing", f.mp3 + ".gone"},
        {"text", f.text},
        {"video only", f.videoOnly},
        {"folder", std::string(".")},
    };
    // The wav is opened first in every case, so the failed open has an earlier file to drop.
    // Duration then fails with -1 and writes 0 rather than leaving the -1 sentinel.
    for (const auto& [name, path] : cases) {
        SCOPED_TRACE(name);
        ASSERT_NE(OpenFile(f.wav), -1);
        EXPECT_EQ(OpenFile(path), -1);
        double duration = -1;
        EXPECT_EQ(Plavo_GetDuration(&duration), -1);
        EXPECT_EQ(duration, 0.0);
    }
    // A null name is refused, and Open then fails because no name is kept.
    EXPECT_EQ(Plavo_SetFileName(nullptr), -1);
    EXPECT_EQ(Plavo_Open(), -1);
    // 0xD800 is a high surrogate with no low half after it, so the name has no valid conversion
    // and must be refused.
    const wchar_t unpaired[] = {L'a', static_cast<wchar_t>(0xD800), 0};
    EXPECT_EQ(Plavo_SetFileName(unpaired), -1);
    EXPECT_EQ(Plavo_Open(), -1);
}

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Playback started at `from` at time `since`: polled every 10 ms, the position
// never decreases, never runs ahead of the wall clock (so it did not continue
// from somewhere later) and gets 0.2 s on within a generous time.
void ExpectPlayingFrom(double from, Clock::time_point since) {
    double last = from;
    for (;;) {
        const double now = CurrentSeconds();
        ASSERT_GE(now, last - 1e-9) << "the position went back";
        ASSERT_GE(now, from - 0.05);
        // 30 ms slack allows for the clock's granularity; anything beyond means playback started
        // past `from`.
        ASSERT_LE(now, from + SecondsSince(since) + 0.03) << "ahead of real time";
        last = now;
        if (now >= from + 0.2) return;
        // Only the time limit ends a stalled playback; a moving position returns once it is 0.2 s
        // past `from`.
        ASSERT_LT(SecondsSince(since), 3.0) << "playback does not advance from " << from;
        SleepMs(10);
    }
}

// After a pause the buffer already handed to the device still plays out; the
// position then holds.
double SettledPosition() {
    // Reads every 80 ms until two reads match, for up to 2 s. WaitFor's result is ignored, so the
    // last read comes back even if the position never settled.
    double settled = CurrentSeconds();
    WaitFor(
        [&] {
            SleepMs(80);
            const double now = CurrentSeconds();
            const bool same = now == settled;
            settled = now;
            return same;
        },
        std::chrono::seconds(2));
    return settled;
}

TEST_F(PlaybackTest, PlayPauseResumeStop) {
    ASSERT_NE(OpenFile(GetFixtures().mp3), -1);
    auto since = Clock::now();
    ASSERT_EQ(Plavo_Start(), 0);
    ExpectPlayingFrom(0.0, since);

    Plavo_Pause();
    const double held = SettledPosition();
    // After 250 ms more, the position must be exactly the settled value, not merely near it.
    SleepMs(250);
    EXPECT_EQ(CurrentSeconds(), held);

    since = Clock::now();
    Plavo_Start();
    ExpectPlayingFrom(held, since);

    Plavo_Stop();
    // Stop resets the position to 0 at once, and it stays there until the next Start.
    EXPECT_EQ(CurrentSeconds(), 0.0);
    SleepMs(100);
    EXPECT_EQ(CurrentSeconds(), 0.0) << "stop must not keep playing";
    since = Clock::now();
    Plavo_Start();
    ExpectPlayingFrom(0.0, since);
}

TEST_F(PlaybackTest, SeekLandsOnTargetWhilePlayingAndPaused) {
    struct Case {
        const char* name;
        std::string path;
        bool byFraction;
        bool playing;
        double target;
    };
    const Fixtures& f = GetFixtures();
    const std::vector<Case> cases = {
        {"mp3 seconds playing", f.mp3, false, true, 0.9},
        {"mp3 fraction paused", f.mp3, true, false, 1.1},
        {"mp3 back to start", f.mp3, false, true, 0.0},
        {"wav fraction playing", f.wav, true, true, 0.6},
        {"wav seconds paused", f.wav, false, false, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(OpenFile(c.path), -1);
        double duration = 0;
        Plavo_GetDuration(&duration);
        if (c.playing) {
            Plavo_Start();
            // Waiting past 0.3 s means the seek interrupts audio already flowing, not a start that
            // has yet to begin.
            ASSERT_TRUE(WaitFor([] { return CurrentSeconds() > 0.3; }, std::chrono::seconds(3)));
        }
        auto since = Clock::now();
        if (c.byFraction)
            Plavo_SetPos(static_cast<float>(c.target / duration));
        else
            Plavo_SetCurrentPosition(c.target);
        // The new position shows at once, before any audio from the target could have played.
        EXPECT_NEAR(CurrentSeconds(), c.target, 0.05);
        float fraction = 0;
        Plavo_GetPos(&fraction);
        EXPECT_NEAR(fraction * duration, c.target, 0.05);
        if (!c.playing) {
            SleepMs(150);
            // A paused seek must hold within 1 ms for 150 ms; only the following Start resumes.
            EXPECT_NEAR(CurrentSeconds(), c.target, 0.001) << "a paused seek must not play";
            since = Clock::now();
            Plavo_Start();
        }
        ExpectPlayingFrom(c.target, since);
        // Each case closes, so the next one opens its file from scratch.
        Plavo_Close();
    }
}

// Seconds below 0 and NaN go to 0, and past the end to the duration. Fractions below 0 go to 0,
// and above 1 or infinite go to the end.
TEST_F(PlaybackTest, SeekTargetsOutsideTheFileAreClamped) {
    ASSERT_NE(OpenFile(GetFixtures().wav), -1);
    double duration = 0;
    Plavo_GetDuration(&duration);
    const std::vector<std::pair<double, double>> seconds = {
        {-3.0, 0.0}, {1e12, duration}, {std::numeric_limits<double>::quiet_NaN(), 0.0}};
    for (const auto& [target, expected] : seconds) {
        Plavo_SetCurrentPosition(target);
        EXPECT_NEAR(CurrentSeconds(), expected, 1e-3) << target;
    }
    const std::vector<std::pair<float, double>> fractions = {
        {-0.5f, 0.0}, {7.0f, duration}, {std::numeric_limits<float>::infinity(), duration}};
    for (const auto& [target, expected] : fractions) {
        Plavo_SetPos(target);
        EXPECT_NEAR(CurrentSeconds(), expected, 1e-3) << target;
    }
}

TEST_F(PlaybackTest, EveryCallWithNoFileOpenIsHarmless) {
    // Round 0 runs before any file was opened; round 1 runs after the close at the end of round 0.
    // Each call is made twice so a repeat still returns -1.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "never opened" : "after close");
        for (int twice = 0; twice < 2; ++twice) {
            EXPECT_EQ(Plavo_Start(), -1);
            EXPECT_EQ(Plavo_Pause(), -1);
            EXPECT_EQ(Plavo_Stop(), -1);
            EXPECT_EQ(Plavo_Close(), -1);
            EXPECT_EQ(Plavo_SetPos(0.5f), -1);
            EXPECT_EQ(Plavo_SetCurrentPosition(0.5), -1);
            EXPECT_EQ(Plavo_SetVolume(100), -1);
            float fraction = 7;
            double position = 7, duration = 7;
            int32_t volume = 7, kind = 7, channels = 7;
            EXPECT_EQ(Plavo_GetPos(&fraction), -1);
            EXPECT_EQ(Plavo_GetCurrentPosition(&position), -1);
            EXPECT_EQ(Plavo_GetDuration(&duration), -1);
            EXPECT_EQ(Plavo_GetVolume(&volume), -1);
            EXPECT_EQ(Plavo_GetMideaType(&kind, &channels), -1);
            // Each out-parameter started at the sentinel 7, so these checks show that a failing
            // getter writes 0.
            EXPECT_EQ(fraction, 0.0f);
            EXPECT_EQ(position, 0.0);
            EXPECT_EQ(duration, 0.0);
            EXPECT_EQ(volume, 0);
            EXPECT_EQ(kind, 0);
            EXPECT_EQ(channels, 0);
            // Null out-parameters are ignored.
            Plavo_GetPos(nullptr);
            Plavo_GetCurrentPosition(nullptr);
            Plavo_GetDuration(nullptr);
            Plavo_GetVolume(nullptr);
            Plavo_GetMideaType(nullptr, nullptr);
        }
        ASSERT_NE(OpenFile(GetFixtures().wav), -1);
        Plavo_Start();
        // Close succeeds while playing; the next round then checks the closed state.
        EXPECT_EQ(Plavo_Close(), 0);
    }
}

TEST_F(PlaybackTest, VolumeIsClampedAndKeptForTheNextFile) {
    ASSERT_NE(OpenFile(GetFixtures().wav), -1);
    // Volume is clamped to 0..65535: -5 becomes 0 and 70000 becomes 65535.
    const std::vector<std::pair<int32_t, int32_t>> cases = {
        {1000, 1000}, {-5, 0}, {70000, 65535}, {32768, 32768}};
    for (const auto& [set, expected] : cases) {
        EXPECT_EQ(Plavo_SetVolume(set), 0);
        int32_t volume = -1;
        Plavo_GetVolume(&volume);
        EXPECT_EQ(volume, expected) << set;
    }
    ASSERT_NE(OpenFile(GetFixtures().mp3), -1);
    int32_t volume = -1;
    Plavo_GetVolume(&volume);
    // The last value set, 32768, carries over to the newly opened mp3.
    EXPECT_EQ(volume, 32768);
    // Full volume is restored, since the setting outlives the file.
    Plavo_SetVolume(65535);
}

// The engine shuts SDL down between jobs while nothing plays.
TEST_F(PlaybackTest, PlaysAgainAfterSdlQuit) {
    ASSERT_NE(OpenFile(GetFixtures().wav), -1);
    Plavo_Stop();
    Plavo_Close();
    // SDL is shut down with nothing open; the next open and start must bring audio back up, shown
    // by the position passing 0.1 s within 2 s.
    SDL_Quit();
    ASSERT_NE(OpenFile(GetFixtures().wav), -1);
    Plavo_Start();
    EXPECT_TRUE(WaitFor([] { return CurrentSeconds() > 0.1; }, std::chrono::seconds(2)));
}

}  // namespace
