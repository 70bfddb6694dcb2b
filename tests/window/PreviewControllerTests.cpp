// The preview controller against the real player under the dummy audio driver.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimer>
#include <fstream>
#include <functional>
#include <future>

#include "EventLoopWait.h"
#include "Plavo.h"
#include "PreviewController.h"
#include "TestSupport.h"

namespace {

using State = PreviewController::PlayState;

class PreviewControllerTest : public ::testing::Test {
public:
    bool WaitForState(State state) {
        return WaitUntil([&] { return m_preview.state() == state; }, 10000);
    }

protected:
    QString Tone(const std::string& name, double seconds) {
        const std::string path = m_dir.file(name);
        testsupport::ToneSpec spec;
        spec.seconds = seconds;
        EXPECT_TRUE(testsupport::MakeTone(path, spec)) << path;
        return QString::fromStdString(path);
    }
    // A six-second file playing, with the points at 1 s and 2 s.
    void LoadAndChoosePoints() {
        m_preview.Load(Tone("song.wav", 6.0), 6000);
        m_preview.PlayPause();
        ASSERT_EQ(m_preview.state(), State::Playing);
        m_preview.SetStart(1000);
        m_preview.SetEnd(2000);
    }
    // Holds playback exactly at `ms`: a seek, then a pause before any poll.
    void HoldAt(int32_t ms) {
        m_preview.SeekTo(ms);
        m_preview.PlayPause();
        ASSERT_EQ(m_preview.state(), State::Paused);
        ASSERT_EQ(m_preview.positionMs(), ms);
    }
    testsupport::TempDir m_dir;
    PreviewController m_preview;
};

struct KeepCase {
    const char* name;
    std::function<void(PreviewControllerTest&, PreviewController&)> action;
    State stateAfter;
};

class PointsKeptTest : public PreviewControllerTest,
                       public ::testing::WithParamInterface<KeepCase> {};

// Only loading another file resets the points; no playback command does.
TEST_P(PointsKeptTest, PlaybackCommandsKeepThePoints) {
    LoadAndChoosePoints();
    GetParam().action(*this, m_preview);
    EXPECT_EQ(m_preview.state(), GetParam().stateAfter);
    EXPECT_EQ(m_preview.startMs(), 1000);
    EXPECT_EQ(m_preview.endMs(), 2000);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, PointsKeptTest,
    ::testing::Values(KeepCase{"Stop", [](auto&, PreviewController& p) { p.Stop(); },
                               State::Stopped},
                      KeepCase{"StopThenPlay",
                               [](auto&, PreviewController& p) {
                                   p.Stop();
                                   p.PlayPause();
                               },
                               State::Playing},
                      KeepCase{"PauseThenResume",
                               [](auto&, PreviewController& p) {
                                   p.PlayPause();
                                   p.PlayPause();
                               },
                               State::Playing},
                      // The clip runs to its end point, then Play plays the file again.
                      KeepCase{"PlayClipToItsEndThenPlay",
                               [](PreviewControllerTest& t, PreviewController& p) {
                                   p.PlayClip();
                                   EXPECT_EQ(p.state(), State::Playing);
                                   EXPECT_TRUE(p.clipPlaying());
                                   EXPECT_TRUE(t.WaitForState(State::Stopped));
                                   p.PlayPause();
                               },
                               State::Playing},
                      // A seek while paused plays, and the state says so.
                      KeepCase{"SeekWhilePaused",
                               [](auto&, PreviewController& p) {
                                   p.PlayPause();
                                   p.SeekTo(4000);
                               },
                               State::Playing},
                      KeepCase{"PlayedToTheEndOfTheFile",
                               [](PreviewControllerTest& t, PreviewController& p) {
                                   p.SeekTo(5700);
                                   EXPECT_TRUE(t.WaitForState(State::Stopped));
                               },
                               State::Stopped}),
    [](const ::testing::TestParamInfo<KeepCase>& info) { return info.param.name; });

TEST_F(PreviewControllerTest, LoadingAnotherFileResetsThePointsToTheWholeFile) {
    LoadAndChoosePoints();
    QSignalSpy points(&m_preview, &PreviewController::pointsChanged);
    m_preview.Load(Tone("other.wav", 3.0), 3000);
    EXPECT_EQ(m_preview.state(), State::Stopped);
    EXPECT_EQ(m_preview.startMs(), 0);
    EXPECT_EQ(m_preview.endMs(), 3000);
    ASSERT_EQ(points.count(), 1);
    EXPECT_EQ(points[0][1].value<int32_t>(), 3000);
}

// The player ends the clip by itself at the end point: no position past it
// is ever seen, and the controller stops.
TEST_F(PreviewControllerTest, PlayClipStopsAtTheEndPoint) {
    LoadAndChoosePoints();
    int32_t last = 0;
    QObject::connect(&m_preview, &PreviewController::positionChanged, [&](int32_t ms) {
        if (ms != 0) last = ms;
    });
    m_preview.PlayClip();
    ASSERT_TRUE(WaitForState(State::Stopped));
    EXPECT_GE(last, 1000);
    EXPECT_LE(last, 2000);
    EXPECT_EQ(m_preview.positionMs(), 0);
}

// A controller whose player thread a test can hold busy, as a slow open or a
// device that takes its time would.
class HeldPreview : public PreviewController {
public:
    void HoldPlayerThread(std::shared_future<void> release) {
        playerThread().Post([release] { release.wait(); });
    }
};

// The window's thread never waits for the player: while the player thread is
// busy, every preview command returns at once and the event loop runs on;
// the file opens and plays once the thread is free.
TEST(PreviewOffTheUiThread, CommandsReturnAtOnceWhileThePlayerThreadIsBusy) {
    testsupport::TempDir dir;
    const std::string path = dir.file("song.wav");
    testsupport::ToneSpec spec;
    spec.seconds = 4.0;
    ASSERT_TRUE(testsupport::MakeTone(path, spec));
    HeldPreview preview;
    preview.Load(QString::fromStdString(path), 4000);

    std::promise<void> release;
    preview.HoldPlayerThread(release.get_future().share());
    preview.PlayPause();
    preview.SetStart(500);
    preview.SetEnd(3000);
    preview.PlayClip();
    preview.SeekTo(1000);
    EXPECT_EQ(preview.state(), PreviewController::PlayState::Playing);
    EXPECT_TRUE(preview.playerBusy());
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1);
    EXPECT_TRUE(WaitUntil([&] { return ticks >= 5; }, 10000));
    // Nothing was opened on this thread meanwhile.
    double seconds = 0;
    EXPECT_EQ(Plavo_GetDuration(&seconds), -1);

    release.set_value();
    EXPECT_TRUE(
        WaitUntil([&] { return !preview.playerBusy() && preview.positionMs() > 1000; }, 10000));
    EXPECT_EQ(Plavo_GetDuration(&seconds), 0);
    EXPECT_DOUBLE_EQ(seconds, 4.0);  // the length given with the file, not counted again
    preview.Stop();
}

struct SetPointCase {
    const char* name;
    bool setStart;  // Set Start, else Set End
    int32_t positionMs;
    bool accepted;
    int32_t startAfter;
    int32_t endAfter;
};

class SetPointTest : public PreviewControllerTest,
                     public ::testing::WithParamInterface<SetPointCase> {};

// Set Start never moves the end point and Set End never moves the start
// point; a point that would cross the other is refused with a notice.
TEST_P(SetPointTest, MovesOnlyItsOwnPoint) {
    const SetPointCase& c = GetParam();
    LoadAndChoosePoints();
    HoldAt(c.positionMs);
    QSignalSpy notices(&m_preview, &PreviewController::notice);
    const bool accepted =
        c.setStart ? m_preview.SetStartAtPosition() : m_preview.SetEndAtPosition();
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_EQ(m_preview.startMs(), c.startAfter);
    EXPECT_EQ(m_preview.endMs(), c.endAfter);
    EXPECT_EQ(notices.count(), c.accepted ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetPointTest,
    ::testing::Values(SetPointCase{"StartInside", true, 1500, true, 1500, 2000},
                      SetPointCase{"StartAtTheEnd", true, 2000, false, 1000, 2000},
                      SetPointCase{"StartAfterTheEnd", true, 3000, false, 1000, 2000},
                      SetPointCase{"EndLater", false, 4000, true, 1000, 4000},
                      SetPointCase{"EndAtTheStart", false, 1000, false, 1000, 2000},
                      SetPointCase{"EndBeforeTheStart", false, 500, false, 1000, 2000}),
    [](const ::testing::TestParamInfo<SetPointCase>& info) { return info.param.name; });

TEST_F(PreviewControllerTest, RangeProblemNamesEmptyAndReversedRanges) {
    struct Case {
        int32_t start;
        int32_t end;
        bool ok;
    };
    m_preview.Load(Tone("song.wav", 1.0), 5000);
    for (const Case& c : {Case{1000, 2000, true}, Case{1000, 9000, true}, Case{2000, 1000, false},
                          Case{1000, 1000, false}, Case{5000, 7000, false}}) {
        m_preview.SetStart(c.start);
        m_preview.SetEnd(c.end);
        EXPECT_EQ(m_preview.RangeProblem().isEmpty(), c.ok) << c.start << ".." << c.end;
    }
    m_preview.Unload();
    EXPECT_FALSE(m_preview.RangeProblem().isEmpty());
}

TEST_F(PreviewControllerTest, AFileThatDoesNotPlayGivesANotice) {
    const std::string path = m_dir.file("text.mp3");
    std::ofstream(path) << "not audio at all\n";
    m_preview.Load(QString::fromStdString(path), 1000);
    QSignalSpy notices(&m_preview, &PreviewController::notice);
    m_preview.PlayPause();
    ASSERT_TRUE(WaitUntil([&] { return notices.count() > 0; }, 10000));
    EXPECT_EQ(m_preview.state(), State::Stopped);
    ASSERT_EQ(notices.count(), 1);
    EXPECT_TRUE(notices[0][0].toString().contains("text.mp3"));
}

// Without an audio device the preview still runs (on a silent clock) and
// says so once.
TEST_F(PreviewControllerTest, NoAudioDeviceIsToldOnceAndPlaybackRuns) {
    const QString song = Tone("song.wav", 4.0);
    QSignalSpy notices(&m_preview, &PreviewController::notice);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    m_preview.Load(song, 4000);
    m_preview.PlayPause();
    const bool advanced = WaitUntil([&] { return m_preview.positionMs() >= 300; }, 5000);
    m_preview.Stop();
    m_preview.PlayPause();
    m_preview.Stop();
    // The player thread reads the driver's name when it opens.
    EXPECT_TRUE(WaitUntil([&] { return !m_preview.playerBusy(); }, 10000));
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_TRUE(advanced);
    ASSERT_EQ(notices.count(), 1);
    EXPECT_TRUE(notices[0][0].toString().contains("No audio device"));
}

}  // namespace
