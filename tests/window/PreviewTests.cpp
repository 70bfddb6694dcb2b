// The preview controller against the real player under the dummy audio driver.
#include <QElapsedTimer>
#include <QLineEdit>

#include "CBitmapSlider.h"
#include "DialogTemplate.h"
#include "KelvaroIds.h"
#include "Plavo.h"
#include "WindowTestSupport.h"

using namespace kelvaro;

class PreviewTest : public WindowTest {
protected:
    CBitmapSlider* Slider() { return platform::Control<CBitmapSlider>(m_dlg.get(), kSlider); }
    void SetEdit(int id, const char* text) {
        platform::Control<QLineEdit>(m_dlg.get(), id)->setText(text);
    }
    // Pauses the playing file and moves the player to `seconds`; the next poll
    // reads that position.
    void PauseAt(double seconds) {
        if (m_dlg->playState() == "PAUSE") m_dlg->OnPlayPause();
        ASSERT_EQ(m_dlg->playState(), "PLAY");
        ASSERT_EQ(Plavo_SetCurrentPosition(seconds), 0);
        m_dlg->PollPlayback();
        ASSERT_EQ(m_dlg->positionMs(), static_cast<int32_t>(seconds * 1000));
    }
};

TEST_F(PreviewTest, PlayPausesAndResumesWithoutReload) {
    AddFiles({QString::fromStdString(Tone("song.wav", 8.0))});
    ASSERT_EQ(m_dlg->playState(), "PAUSE");
    ASSERT_TRUE(WaitUntil([this] { return m_dlg->positionMs() >= 200; }, 5000));
    // Points the user typed while playing must survive a pause and a resume.
    SetEdit(kStartEdit, "00:00:01.000");
    SetEdit(kEndEdit, "00:00:03.000");

    EXPECT_EQ(platform::FindControl(m_dlg.get(), kPlay)->toolTip(), "Pause");
    m_dlg->OnPlayPause();  // pause
    EXPECT_EQ(m_dlg->playState(), "PLAY");
    EXPECT_EQ(platform::FindControl(m_dlg.get(), kPlay)->toolTip(), "Play");
    EXPECT_FALSE(m_dlg->playbackStopped());
    EXPECT_TRUE(m_dlg->isTimerActive(kPollTimer));
    Pump(250);
    const int32_t held = m_dlg->positionMs();
    Pump(300);
    EXPECT_NEAR(m_dlg->positionMs(), held, 30) << "paused playback must hold its position";

    m_dlg->OnPlayPause();  // resume, no reload
    EXPECT_EQ(m_dlg->playState(), "PAUSE");
    EXPECT_EQ(Text(kStartEdit), "00:00:01.000");
    EXPECT_EQ(Text(kEndEdit), "00:00:03.000");
    EXPECT_EQ(Text(kClipTime), "00:00:02.000");
    EXPECT_TRUE(WaitUntil([&] { return m_dlg->positionMs() >= held + 200; }, 5000))
        << "resumed from " << held << " now " << m_dlg->positionMs();
}

TEST_F(PreviewTest, StopThenPlayReloadsAndResetsThePoints) {
    AddFiles({QString::fromStdString(Tone("song.wav", 4.0))});
    SetEdit(kStartEdit, "00:00:01.000");
    SetEdit(kEndEdit, "00:00:02.000");

    m_dlg->StopPlayback();
    EXPECT_TRUE(m_dlg->playbackStopped());
    EXPECT_EQ(m_dlg->playState(), "PLAY");
    EXPECT_FALSE(Enabled(kSlider));
    EXPECT_EQ(Text(kPosition), "00:00:00.000 / ");
    EXPECT_EQ(Text(kDuration), "00:00:00.000");
    EXPECT_EQ(m_dlg->pollTimerId(), 0u);
    double duration = 0;
    EXPECT_EQ(Plavo_GetDuration(&duration), -1) << "the player's file must be closed";

    m_dlg->OnPlayPause();
    EXPECT_EQ(m_dlg->playState(), "PAUSE");
    EXPECT_EQ(Text(kStartEdit), "00:00:00.000");
    EXPECT_EQ(Text(kEndEdit), "00:00:04.000");
    EXPECT_EQ(Text(kClipTime), "00:00:04.000");
    EXPECT_EQ(Slider()->GetStartMarker(), 0);
    EXPECT_EQ(Slider()->GetEndMarker(), 1000);
    EXPECT_TRUE(WaitUntil([this] { return m_dlg->positionMs() > 0; }, 5000));
}

TEST_F(PreviewTest, PlaySelectionStopsWithinOnePollAfterTheEnd) {
    AddFiles({QString::fromStdString(Tone("song.wav", 6.0))});
    SetEdit(kStartEdit, "00:00:01.000");
    SetEdit(kEndEdit, "00:00:01.600");

    // Follow every poll: the last position seen before the stop must lie
    // within one poll interval (plus the player's own granularity) of the end.
    int32_t lastSeen = 0;
    QElapsedTimer clock;
    clock.start();
    m_dlg->OnPlaySelection();
    EXPECT_TRUE(m_dlg->isTimerActive(kPollTimer));
    const bool stopped = WaitUntil(
        [&] {
            if (m_dlg->positionMs() > 0) lastSeen = m_dlg->positionMs();
            return m_dlg->pollTimerId() == 0;
        },
        5000);
    ASSERT_TRUE(stopped);
    EXPECT_GE(lastSeen, 1000);
    // One 100 ms poll plus slack for a loaded machine; a missed end runs on
    // to the end of the 6 s file.
    EXPECT_LT(lastSeen, 1600 + 400) << "the selection ran past its end";
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_EQ(Text(kPosition), "00:00:00.000 / ");
    EXPECT_EQ(Slider()->GetPos(), 0);
    double duration = 0;
    EXPECT_EQ(Plavo_GetDuration(&duration), -1);

    // An end before the start stops at the first poll.
    SetEdit(kStartEdit, "00:00:02.000");
    SetEdit(kEndEdit, "00:00:00.500");
    m_dlg->OnPlaySelection();
    EXPECT_TRUE(WaitUntil([&] { return m_dlg->pollTimerId() == 0; }, 1000));
}

TEST_F(PreviewTest, StartAndEndPointTakeThePlaybackPosition) {
    AddFiles({QString::fromStdString(Tone("three-minutes.wav", 180.0, 8000, 1))});
    PauseAt(10.0);
    m_dlg->OnStartPoint();
    EXPECT_EQ(Text(kStartEdit), "00:00:10.000");
    EXPECT_EQ(Text(kEndEdit), "00:03:00.000");
    EXPECT_EQ(Text(kClipTime), "00:02:50.000");
    EXPECT_EQ(Slider()->GetMarkerMode(), 1);

    PauseAt(30.0);
    m_dlg->OnEndPoint();
    EXPECT_EQ(Text(kStartEdit), "00:00:10.000");
    EXPECT_EQ(Text(kEndEdit), "00:00:30.000");
    EXPECT_EQ(Text(kClipTime), "00:00:20.000");
    EXPECT_EQ(Slider()->GetMarkerMode(), 2);

    // An end point before the start swaps the two times.
    PauseAt(4.0);
    m_dlg->OnEndPoint();
    EXPECT_EQ(Text(kStartEdit), "00:00:04.000");
    EXPECT_EQ(Text(kEndEdit), "00:00:10.000");
    EXPECT_EQ(Text(kClipTime), "00:00:06.000");
}

TEST_F(PreviewTest, PlayerEndStopsPreviewAndSliderSeeksAndResumes) {
    AddFiles({QString::fromStdString(Tone("short.wav", 1.0))});
    m_dlg->OnPlayPause();  // pause
    ASSERT_EQ(m_dlg->playState(), "PLAY");

    // Dragging while paused resumes playback at the new place.
    Slider()->SetPos(500);
    EXPECT_EQ(m_dlg->OnSliderPosChanged(kSlider), 0);
    EXPECT_EQ(m_dlg->positionMs(), 500);

    // The end arrives from the player's thread as a posted call.
    EXPECT_TRUE(WaitUntil([this] { return m_dlg->playbackStopped(); }, 5000));
    EXPECT_EQ(m_dlg->pollTimerId(), 0u);
    EXPECT_FALSE(Enabled(kSlider));
    EXPECT_EQ(Text(kDuration), "00:00:00.000");
}

TEST_F(PreviewTest, CommandsWithoutASourceDoNothing) {
    m_dlg->OnStartPoint();
    m_dlg->OnEndPoint();
    m_dlg->OnPlaySelection();
    EXPECT_EQ(Text(kStartEdit), "00:00:00.000");
    EXPECT_EQ(Text(kEndEdit), "00:00:00.000");
    EXPECT_EQ(m_dlg->pollTimerId(), 0u);
    // Ticks of the auxiliary timer have nothing to do.
    m_dlg->OnTimer(kAuxTimer);
    EXPECT_EQ(Text(kPosition), "00:00:00.000 /");
}

TEST_F(PreviewTest, PlayAfterASelectionEndedWhilePausedPlaysAgain) {
    AddFiles({QString::fromStdString(Tone("song.wav", 6.0))});
    m_dlg->OnPlayPause();  // pause
    SetEdit(kStartEdit, "00:00:01.000");
    SetEdit(kEndEdit, "00:00:01.300");
    m_dlg->OnPlaySelection();
    ASSERT_TRUE(WaitUntil([&] { return m_dlg->pollTimerId() == 0; }, 5000));
    ASSERT_FALSE(m_dlg->playbackStopped());

    // The player's file was closed by the selection's end; Play must still play,
    // and the points the user set stay.
    m_dlg->OnPlayPause();
    EXPECT_EQ(m_dlg->playState(), "PAUSE");
    EXPECT_EQ(platform::FindControl(m_dlg.get(), kPlay)->toolTip(), "Pause");
    EXPECT_TRUE(WaitUntil([this] { return m_dlg->positionMs() >= 200; }, 5000));
    EXPECT_EQ(Text(kStartEdit), "00:00:01.000");
    EXPECT_EQ(Text(kEndEdit), "00:00:01.300");
}

TEST_F(PreviewTest, FileShorterThanAMillisecondPutsTheMarkersAtTheEnds) {
    // A few samples: the probed duration is under 1 ms, so there is nothing to
    // divide by when the markers are placed.
    const std::string tiny = Tone("tiny.wav", 0.0004, 44100, 1);
    Slider()->SetStartMarker(300);
    Slider()->SetEndMarker(600);
    AddFiles({QString::fromStdString(tiny)});
    ASSERT_EQ(m_dlg->SourcePath(), tiny) << MessageTexts().join('|').toStdString();
    EXPECT_EQ(Slider()->GetStartMarker(), 0);
    EXPECT_EQ(Slider()->GetEndMarker(), 1000);
    EXPECT_EQ(Text(kStartEdit), "00:00:00.000");
    EXPECT_EQ(Text(kEndEdit), "00:00:00.000");
    EXPECT_EQ(Text(kClipTime), "00:00:00.000");
}
