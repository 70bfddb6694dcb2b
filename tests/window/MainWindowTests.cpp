// Start-up state, tab switching and the window-wide keys of the main window.
#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "CCheckListCtrl.h"
#include "DialogTemplate.h"
#include "KelvaroIds.h"
#include "OutputChoiceBox.h"
#include "OutputSettings.h"
#include "PreviewController.h"
#include "WindowTestSupport.h"

using namespace kelvaro;

namespace {

// Ids shown only while the cutter tab is current; ExpectShownSet checks this group, the joiner
// group and the two fixed groups together, so every control listed here is checked on each tab
// switch.
const int kCutterControls[] = {kSlider,    kStartPoint,   kEndPoint,    kStartLabel, kEndLabel,
                               kClipLabel, kStartEdit,    kEndEdit,     kClipTime,   kPosition,
                               kDuration,  kPreviewGroup, kPlay,        kStop,       kPlaySelection,
                               kHint,      kConvert,      kHowToButton, kLoadedFile};
const int kJoinerControls[] = {kJoinList, kMerge, kSettings};
// Ids shown on both tabs; a control missing here or in another group is not checked by
// ExpectShownSet at all.
const int kBothTabs[] = {kTab,         kHowToLink,    kAdd,    kRemove,
                         kOutputLabel, kOutputFolder, kBrowse, kFindTarget};
// Never shown on either tab, though the format combo is still read below: it holds one entry while
// hidden.
const int kNeverShown[] = {kOutputFormat, kHidden1095, kFileInfo};

// With cutter true, every cutter control must be shown and every joiner control hidden, and with
// false the reverse; the both-tabs and never-shown groups give the same result either way. The
// predicate is passed in, so the same tables can check any per-id query.
void ExpectShownSet(const WindowTest& test, bool cutter, const std::function<bool(int)>& shown) {
    for (int id : kCutterControls) EXPECT_EQ(shown(id), cutter) << id;
    for (int id : kJoinerControls) EXPECT_EQ(shown(id), !cutter) << id;
    for (int id : kBothTabs) EXPECT_TRUE(shown(id)) << id;
    for (int id : kNeverShown) EXPECT_FALSE(shown(id)) << id;
    (void)test;
}

}  // namespace

class MainWindowTest : public WindowTest {};

// A fresh window: cutter tab, no source, player stopped, zero times, default output folder, and an
// empty joiner list whose header check can already be used.
TEST_F(MainWindowTest, StartsInTheCutterTabWithNothingLoaded) {
    EXPECT_EQ(m_dlg->windowTitle(), "Zorvani");
    EXPECT_EQ(m_dlg->CurrentTab(), CKelvaroDlg::kCutterTab);
    ExpectShownSet(*this, true, [this](int id) { return Shown(id); });

    EXPECT_FALSE(Enabled(kPlay));
    EXPECT_FALSE(Enabled(kStop));
    EXPECT_FALSE(Enabled(kSlider));
    EXPECT_TRUE(Enabled(kConvert));
    // The four time boxes start at kZeroTimeCode, while the position label adds a trailing " /"
    // after its time.
    for (int id : {kStartEdit, kEndEdit, kClipTime, kDuration}) EXPECT_EQ(Text(id), kZeroTimeCode);
    EXPECT_EQ(Text(kPosition), "00:00:00.000 /");

    EXPECT_EQ(m_dlg->outputFolder(), DefaultOutputFolder());
    EXPECT_EQ(m_dlg->lastOutputFolder(), DefaultOutputFolder());
    EXPECT_EQ(platform::Control<QComboBox>(m_dlg.get(), kOutputFolder)->currentText(),
              DefaultOutputFolder());
    auto* format = platform::Control<QComboBox>(m_dlg.get(), kOutputFormat);
    // Exactly one output format is offered, MP3, even though its combo is never shown.
    ASSERT_EQ(format->count(), 1);
    EXPECT_EQ(format->currentText(), "MP3-MPEG Layer-3 Audio(*.mp3)");

    // Both tabs keep their sources' own settings until told otherwise; the
    // settings they would choose start as 128 kbps, 44100 Hz, stereo MP3.
    for (const OutputSettings* settings : {&m_dlg->cutterSettings(), &m_dlg->joinerSettings()}) {
        EXPECT_EQ(settings->presetId, 90106);
        EXPECT_EQ(settings->audioBitRate, 128000);
        EXPECT_EQ(settings->sampleRate, 44100);
        EXPECT_EQ(settings->channels, 2);
    }
    // Both choice boxes start on the sources' own settings, so the default settings above are only
    // what a user choice would begin from.
    EXPECT_TRUE(m_dlg->cutterChoice().usesSame());
    EXPECT_TRUE(m_dlg->joinerChoice().usesSame());
    EXPECT_EQ(m_dlg->preview().state(), PreviewController::PlayState::Stopped);
    EXPECT_FALSE(m_dlg->preview().hasFile());
    EXPECT_EQ(Text(kLoadedFile), "");
    EXPECT_FALSE(m_dlg->shutdownWhenDone());

    auto* list = platform::Control<CCheckListCtrl>(m_dlg.get(), kJoinList);
    // Six columns: 0 is the source path, 4 the status, 3 is hidden, and 5 is the duration column.
    ASSERT_EQ(list->columnCount(), 6);
    EXPECT_EQ(list->headerItem()->text(0), "Source File");
    EXPECT_EQ(list->headerItem()->text(4), "Status");
    EXPECT_TRUE(list->isColumnHidden(3));
    // The duration column is shown; its header holds the checked rows' total.
    EXPECT_FALSE(list->isColumnHidden(5));
    // With no rows checked, the total in the duration header is zero.
    EXPECT_EQ(list->headerItem()->text(5), "00:00:00.000");
    EXPECT_TRUE(list->IsHeaderCheckReady());
}

// Adding a file in the cutter starts playback; leaving the tab stops it, coming back leaves it
// stopped, and the points set before the switch survive.
TEST_F(MainWindowTest, TabSwitchShowsEachTabsControlsStopsPreviewAndKeepsThePoints) {
    const std::string song = Tone("song.wav", 5.0);
    AddFiles({QString::fromStdString(song)});
    ASSERT_EQ(m_dlg->preview().state(), PreviewController::PlayState::Playing)
        << "the added file should be playing";
    // The points are in milliseconds: 1000 becomes 00:00:01.000 and 2500 becomes 00:00:02.500 in
    // the boxes checked after Play.
    m_dlg->preview().SetStart(1000);
    m_dlg->preview().SetEnd(2500);

    SelectTab(CKelvaroDlg::kJoinerTab);
    ExpectShownSet(*this, false, [this](int id) { return Shown(id); });
    EXPECT_EQ(m_dlg->preview().state(), PreviewController::PlayState::Stopped);

    SelectTab(CKelvaroDlg::kCutterTab);
    ExpectShownSet(*this, true, [this](int id) { return Shown(id); });
    // Coming back does not start anything, and Play keeps the points.
    EXPECT_EQ(m_dlg->preview().state(), PreviewController::PlayState::Stopped);
    m_dlg->OnPlayPause();
    EXPECT_EQ(Text(kStartEdit), "00:00:01.000");
    EXPECT_EQ(Text(kEndEdit), "00:00:02.500");
    // The clip length is end minus start: 2500 - 1000 = 1500 ms, shown as 00:00:01.500.
    EXPECT_EQ(Text(kClipTime), "00:00:01.500");
}

// Enter and Escape never end the window, wherever they are typed; only the
// close box does.
TEST_F(MainWindowTest, OnlyTheCloseBoxEndsTheWindow) {
    // One key press: a name for the failure output, the control id to type into and the Qt key
    // code.
    struct Case {
        const char* name;
        int target;
        int key;
    };
    const Case cases[] = {
        {"Enter in a time box", kStartEdit, Qt::Key_Return},
        {"Keypad Enter in a time box", kEndEdit, Qt::Key_Enter},
        {"Escape in a time box", kStartEdit, Qt::Key_Escape},
        {"Enter in the output box", kOutputFolder, Qt::Key_Return},
        {"Escape on a button", kAdd, Qt::Key_Escape},
        {"Enter on the tab strip", kTab, Qt::Key_Return},
    };
    for (const Case& c : cases) {
        QWidget* target = platform::FindControl(m_dlg.get(), c.target);
        // The output folder is an editable combo, so the key goes to its line edit, where typed
        // text lands.
        if (auto* combo = qobject_cast<QComboBox*>(target)) target = combo->lineEdit();
        QTest::keyClick(target, Qt::Key(c.key));
        EXPECT_TRUE(m_dlg->isVisible()) << c.name;
    }
    // Escape sent to the window itself, not to a child control, still leaves it open.
    QTest::keyClick(m_dlg.get(), Qt::Key_Escape);
    EXPECT_TRUE(m_dlg->isVisible());

    m_dlg->close();
    EXPECT_FALSE(m_dlg->isVisible());
    // Closing through the close box ends the dialog with Accepted as its result.
    EXPECT_EQ(m_dlg->result(), QDialog::Accepted);
}

// The loaded file's name leads the title and fills the cutter's file label; Remove in the cutter
// clears both.
TEST_F(MainWindowTest, TitleAndCutterNameTheLoadedFile) {
    AddFiles({QString::fromStdString(Tone("song.wav", 2.0))});
    EXPECT_EQ(m_dlg->windowTitle(), "song.wav - Zorvani");
    EXPECT_EQ(Text(kLoadedFile), "File: song.wav");
    m_dlg->OnRemove();
    EXPECT_EQ(m_dlg->windowTitle(), "Zorvani");
    EXPECT_EQ(Text(kLoadedFile), "");
}

// Add's cursor is the reference hand: it must not be the arrow, each listed button must match it
// on either tab, and Play keeps the arrow.
TEST_F(MainWindowTest, HandCursorOverTheListedButtonsWhereverTheTabIs) {
    const Qt::CursorShape hand = platform::FindControl(m_dlg.get(), kAdd)->cursor().shape();
    EXPECT_NE(hand, Qt::ArrowCursor);
    for (int id : {kRemove, kMerge, kHowToButton, kBrowse, kFindTarget, kConvert, kSettings}) {
        EXPECT_EQ(platform::FindControl(m_dlg.get(), id)->cursor().shape(), hand) << id;
    }
    EXPECT_EQ(platform::FindControl(m_dlg.get(), kPlay)->cursor().shape(), Qt::ArrowCursor);

    // The hidden button 1095 still gives the hand over the background it covers.
    const QWidget* hidden = platform::FindControl(m_dlg.get(), kHidden1095);
    QTest::mouseMove(m_dlg.get(), hidden->geometry().center());
    // The move is also sent straight to the window, so its own mouse handling runs with this point
    // regardless of where the test cursor ends up.
    QMouseEvent move(QEvent::MouseMove, hidden->geometry().center(),
                     m_dlg->mapToGlobal(hidden->geometry().center()), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(m_dlg.get(), &move);
    EXPECT_EQ(m_dlg->cursor().shape(), hand);
    // A point near the left edge, away from the hidden button: the window's cursor goes back to
    // the arrow.
    QMouseEvent away(QEvent::MouseMove, QPointF(2, 215 * 1.75), QPointF(2, 2), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_dlg.get(), &away);
    EXPECT_EQ(m_dlg->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(MainWindowTest, DragOnTheBackgroundMovesTheWindow) {
    // Presses, drags 25 by 15 and releases on the given widget, then returns how far the window
    // moved and puts it back.
    const auto drag = [this](QWidget* widget, QPoint from) {
        const QPoint before = m_dlg->pos();
        // Press and release name the left button as the one that changed; a move names none and
        // carries the held buttons instead.
        const auto send = [widget](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
            QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)),
                              type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                              Qt::NoModifier);
            QApplication::sendEvent(widget, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, from + QPoint(25, 15), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, from + QPoint(25, 15), Qt::NoButton);
        const QPoint moved = m_dlg->pos() - before;
        // Putting the window back makes each drag's offset independent of the ones before it.
        m_dlg->move(before);
        return moved;
    };
    // On the background, and on a plain label (labels let presses through).
    EXPECT_EQ(drag(m_dlg.get(), QPoint(4, 4)), QPoint(25, 15));
    QWidget* hint = platform::FindControl(m_dlg.get(), kHint);
    EXPECT_EQ(drag(hint, QPoint(4, 4)), QPoint(25, 15));
    // Not on a control that takes presses.
    EXPECT_EQ(drag(platform::FindControl(m_dlg.get(), kStartEdit), QPoint(4, 4)), QPoint());
}
