// What the window shows of the preview and how its controls drive it: the
// buttons, labels and slider, the time boxes, and the refusals. The rules of
// the points themselves are the preview controller's own tests.
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include "CBitmapSlider.h"
#include "DialogTemplate.h"
#include "KelvaroIds.h"
#include "Plavo.h"
#include "PreviewController.h"
#include "WindowTestSupport.h"

using namespace kelvaro;
using State = PreviewController::PlayState;

class PreviewTest : public WindowTest {
protected:
    CBitmapSlider* Slider() { return platform::Control<CBitmapSlider>(m_dlg.get(), kSlider); }
    QLineEdit* Edit(int id) { return platform::Control<QLineEdit>(m_dlg.get(), id); }
    // Types `text` into a time box and presses Enter, as the user would.
    void Type(int id, const QString& text) {
        Edit(id)->setFocus();
        Edit(id)->clear();
        QTest::keyClicks(Edit(id), text);
        QTest::keyClick(Edit(id), Qt::Key_Return);
    }
    PreviewController& Preview() { return m_dlg->preview(); }
    QString PlayTip() { return platform::FindControl(m_dlg.get(), kPlay)->toolTip(); }
};

TEST_F(PreviewTest, ButtonLabelsAndSliderFollowThePlayState) {
    AddFiles({QString::fromStdString(Tone("song.wav", 6.0))});
    ASSERT_EQ(Preview().state(), State::Playing);
    EXPECT_EQ(PlayTip(), "Pause (Space)");
    EXPECT_TRUE(Enabled(kSlider));
    ASSERT_TRUE(WaitUntil([this] { return Preview().positionMs() >= 200; }, 5000));
    EXPECT_EQ(Text(kDuration), "/ 00:00:06.000");
    EXPECT_NE(Text(kPosition), "00:00:00.000 / ");

    m_dlg->OnPlayPause();
    EXPECT_EQ(Preview().state(), State::Paused);
    EXPECT_EQ(PlayTip(), "Play (Space)");
    EXPECT_TRUE(Enabled(kSlider));

    // A seek while paused plays, and the button says so: one click pauses.
    Slider()->SetPos(3000);
    m_dlg->OnSliderPosChanged(kSlider);
    EXPECT_EQ(Preview().state(), State::Playing);
    EXPECT_EQ(PlayTip(), "Pause (Space)");
    EXPECT_EQ(Preview().positionMs(), 3000);
    m_dlg->OnPlayPause();
    EXPECT_EQ(Preview().state(), State::Paused);

    m_dlg->StopPlayback();
    EXPECT_EQ(PlayTip(), "Play (Space)");
    // The waveform stays usable after a stop, and the length stays shown.
    EXPECT_TRUE(Enabled(kSlider));
    EXPECT_EQ(Slider()->GetPos(), 0);
    EXPECT_EQ(Text(kPosition), "00:00:00.000 / ");
    EXPECT_EQ(Text(kDuration), "00:00:06.000");
    // The player closes on its own thread, right after the window stopped it.
    ASSERT_TRUE(WaitUntil([this] { return !Preview().playerBusy(); }, 10000));
    double duration = 0;
    EXPECT_EQ(Plavo_GetDuration(&duration), -1) << "the player's file must be closed";
}

// A committed time is rewritten in full; a box that holds no time is marked
// red with the accepted forms, and the point keeps its last value.
TEST_F(PreviewTest, TimeBoxesReadTimesStrictly) {
    AddFiles({QString::fromStdString(Tone("song.wav", 200.0, 8000, 1))});
    const struct {
        const char* typed;
        const char* shown;  // nullptr: refused, the text stays as typed
        int32_t pointMs;
    } cases[] = {
        {"1:30", "00:01:30.000", 90000},
        {"90.5", "00:01:30.500", 90500},
        {" 00:00:05.25 ", "00:00:05.250", 5250},
        {"0:10", "00:00:10.000", 10000},
        {"1:3", nullptr, 10000},
        {"00:61:00", nullptr, 10000},
        {"1:30x", nullptr, 10000},
        {"", nullptr, 10000},
    };
    for (const auto& c : cases) {
        Type(kStartEdit, c.typed);
        const bool valid = c.shown != nullptr;
        EXPECT_EQ(Text(kStartEdit), valid ? c.shown : c.typed) << c.typed;
        EXPECT_EQ(Edit(kStartEdit)->property("invalidTime").toBool(), !valid) << c.typed;
        EXPECT_EQ(Edit(kStartEdit)->toolTip().contains("hh:mm:ss"), !valid) << c.typed;
        EXPECT_EQ(Preview().startMs(), c.pointMs) << c.typed;
        EXPECT_TRUE(m_dlg->isVisible()) << "Enter must not end the window";
    }
    EXPECT_TRUE(m_messages->calls().empty());
}

TEST_F(PreviewTest, SliderSelectionAndClipTimeFollowCommittedTimes) {
    AddFiles({QString::fromStdString(Tone("song.wav", 10.0))});
    Type(kStartEdit, "2.5");
    Type(kEndEdit, "0:07.5");
    EXPECT_EQ(Slider()->GetStartMarker(), 2500);
    EXPECT_EQ(Slider()->GetEndMarker(), 7500);
    EXPECT_EQ(Text(kClipTime), "00:00:05.000");
}

// Set Start never moves End and Set End never moves Start; a point that would
// cross the other is refused with a message.
TEST_F(PreviewTest, SetStartAndSetEndMoveOnlyTheirOwnPoint) {
    AddFiles({QString::fromStdString(Tone("long.wav", 90.0, 8000, 1))});
    const auto holdAt = [this](int32_t ms) {
        Preview().SeekTo(ms);
        if (Preview().state() == State::Playing) m_dlg->OnPlayPause();
    };
    holdAt(60445);
    m_dlg->OnEndPoint();
    holdAt(30425);
    m_dlg->OnStartPoint();
    EXPECT_EQ(Text(kStartEdit), "00:00:30.425");
    EXPECT_EQ(Text(kEndEdit), "00:01:00.445");
    EXPECT_EQ(Text(kClipTime), "00:00:30.020");

    holdAt(70000);
    m_dlg->OnStartPoint();
    holdAt(10000);
    m_dlg->OnEndPoint();
    EXPECT_EQ(Text(kStartEdit), "00:00:30.425");
    EXPECT_EQ(Text(kEndEdit), "00:01:00.445");
    EXPECT_EQ(MessageTexts(),
              (QStringList{"The start point must come before the end point (00:01:00.445).",
                           "The end point must come after the start point (00:00:30.425)."}));
}

TEST_F(PreviewTest, PlayClipEndsAtTheEndPoint) {
    AddFiles({QString::fromStdString(Tone("song.wav", 6.0))});
    Type(kStartEdit, "00:00:01.000");
    Type(kEndEdit, "00:00:01.600");

    // Follow every poll: the player ends the clip by itself, so no position
    // past the end point is ever shown.
    int32_t lastSeen = 0;
    m_dlg->OnPlaySelection();
    EXPECT_EQ(PlayTip(), "Pause (Space)");
    const bool stopped = WaitUntil(
        [&] {
            if (Preview().positionMs() > 0) lastSeen = Preview().positionMs();
            return Preview().state() == State::Stopped;
        },
        5000);
    ASSERT_TRUE(stopped);
    EXPECT_GE(lastSeen, 1000);
    EXPECT_LE(lastSeen, 1600) << "the clip ran past its end";
    EXPECT_EQ(Text(kPosition), "00:00:00.000 / ");
    EXPECT_EQ(PlayTip(), "Play (Space)");
    EXPECT_EQ(Text(kStartEdit), "00:00:01.000");
    EXPECT_EQ(Text(kEndEdit), "00:00:01.600");
}

TEST_F(PreviewTest, CommandsWithoutAFileDoNothing) {
    m_dlg->OnStartPoint();
    m_dlg->OnEndPoint();
    m_dlg->OnPlaySelection();
    m_dlg->OnPlayPause();
    EXPECT_EQ(Preview().state(), State::Stopped);
    EXPECT_EQ(Text(kStartEdit), "00:00:00.000");
    EXPECT_EQ(Text(kEndEdit), "00:00:00.000");
    EXPECT_EQ(Text(kPosition), "00:00:00.000 /");
    EXPECT_TRUE(m_messages->calls().empty());
}

TEST_F(PreviewTest, FileShorterThanAMillisecondPutsTheMarkersAtTheEnds) {
    // A few samples: the probed duration is under 1 ms, so there is nothing to
    // divide by when the markers are placed.
    const std::string tiny = Tone("tiny.wav", 0.0004, 44100, 1);
    Slider()->SetStartMarker(300);
    Slider()->SetEndMarker(600);
    AddFiles({QString::fromStdString(tiny)});
    ASSERT_EQ(Preview().file().toStdString(), tiny) << MessageTexts().join('|').toStdString();
    EXPECT_EQ(Slider()->GetStartMarker(), 0);
    EXPECT_EQ(Slider()->GetEndMarker(), 1000);
    EXPECT_EQ(Text(kStartEdit), "00:00:00.000");
    EXPECT_EQ(Text(kEndEdit), "00:00:00.000");
    EXPECT_EQ(Text(kClipTime), "00:00:00.000");
}
