// The window as an editor: the range edited on the waveform, the focus and
// the player's keys around loads and stops, a window that grows, the joiner's
// columns, the background drag and what the window says when the desktop
// opens nothing.
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <map>

#include "CAVConvertDlg.h"
#include "CBitmapSlider.h"
#include "CCheckListCtrl.h"
#include "CSettings.h"
#include "DialogTemplate.h"
#include "KelvaroIds.h"
#include "OutputChoiceBox.h"
#include "OutputSettings.h"
#include "Resources.h"
#include "SplitterView.h"
#include "TimeCode.h"
#include "WindowTestSupport.h"

using namespace kelvaro;
using State = PreviewController::PlayState;

namespace {

class EditorTest : public WindowTest {
protected:
    QWidget* Control(int id) { return platform::FindControl(m_dlg.get(), id); }
    CBitmapSlider* Slider() { return platform::Control<CBitmapSlider>(m_dlg.get(), kSlider); }
    CCheckListCtrl* List() { return platform::Control<CCheckListCtrl>(m_dlg.get(), kJoinList); }
    PreviewController& Preview() { return m_dlg->preview(); }
    QString Q(const std::string& path) { return QString::fromStdString(path); }

    void SliderMouse(QEvent::Type type, int x, Qt::KeyboardModifiers modifiers = {}) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        const QPointF at(x, Slider()->height() / 2);
        QMouseEvent event(type, at, Slider()->mapToGlobal(at), button, held, modifiers);
        QApplication::sendEvent(Slider(), &event);
    }
    void WindowMouse(QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), m_dlg->mapToGlobal(QPointF(at)), button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(m_dlg.get(), &event);
    }
};

// Dragging the end handle moves the End point, and its time box follows at
// every step; a handle cannot pass the other one.
TEST_F(EditorTest, HandlesOnTheWaveformMoveThePointsAndTheTimeBoxesFollow) {
    AddFiles({Q(Tone("song.wav", 10.0, 8000, 1))});
    m_dlg->StopPlayback();
    ASSERT_EQ(Slider()->GetMarkerMode(), 2) << "the range between the points is shaded";
    const int end = Slider()->PosToPixel(10000);
    SliderMouse(QEvent::MouseMove, end);
    EXPECT_EQ(Slider()->cursor().shape(), Qt::SizeHorCursor);
    SliderMouse(QEvent::MouseButtonPress, end);
    SliderMouse(QEvent::MouseMove, Slider()->PosToPixel(6000));
    const int32_t midway = Preview().endMs();
    EXPECT_NEAR(midway, 6000, 30);
    EXPECT_EQ(Text(kEndEdit), QString::fromStdString(FormatTimeCode(midway))) << "live";
    SliderMouse(QEvent::MouseMove, Slider()->PosToPixel(4000));
    SliderMouse(QEvent::MouseButtonRelease, Slider()->PosToPixel(4000));
    EXPECT_NEAR(Preview().endMs(), 4000, 30);
    EXPECT_EQ(Text(kEndEdit), QString::fromStdString(FormatTimeCode(Preview().endMs())));
    EXPECT_EQ(Preview().state(), State::Stopped) << "editing the range does not play";

    // The start handle stops one millisecond before the end.
    SliderMouse(QEvent::MouseButtonPress, Slider()->PosToPixel(0));
    SliderMouse(QEvent::MouseMove, Slider()->PosToPixel(9000));
    SliderMouse(QEvent::MouseButtonRelease, Slider()->PosToPixel(9000));
    EXPECT_EQ(Preview().startMs(), Preview().endMs() - 1);

    // Shift+drag draws a new range; the clip time follows.
    SliderMouse(QEvent::MouseButtonPress, Slider()->PosToPixel(7000), Qt::ShiftModifier);
    SliderMouse(QEvent::MouseMove, Slider()->PosToPixel(2000), Qt::ShiftModifier);
    SliderMouse(QEvent::MouseButtonRelease, Slider()->PosToPixel(2000), Qt::ShiftModifier);
    EXPECT_NEAR(Preview().startMs(), 2000, 30);
    EXPECT_NEAR(Preview().endMs(), 7000, 30);
    EXPECT_EQ(
        Text(kClipTime),
        QString::fromStdString(FormatTimeCode(ClipTimeMs(Preview().startMs(), Preview().endMs()))));
}

// The window starts on Add; a load keeps the focus where it was, so Enter
// right after Add never reaches Remove; after a stop the waveform keeps the
// focus, stays enabled and the player's keys and clicks act on the player.
TEST_F(EditorTest, FocusStaysThroughLoadsAndStopsAndThePlayerKeysKeepWorking) {
    m_dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_dlg.get()));
    EXPECT_EQ(QApplication::focusWidget(), Control(kAdd));

    const std::string song = Tone("song.wav", 20.0, 8000, 1);
    for (int focused : {kAdd, kConvert}) {
        SCOPED_TRACE(focused);
        Control(focused)->setFocus();
        m_choosers->QueueFiles(QStringList{Q(song)});
        m_dlg->OnAddFiles();
        ASSERT_TRUE(m_dlg->isLoading());
        // A control that must wait hands the focus to Add, never to Remove.
        EXPECT_EQ(QApplication::focusWidget(), Control(kAdd));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(WaitUntil([this] { return !m_dlg->isLoading(); }, kLoadLimitMs));
        Pump(300);  // Enter's click, had it gone anywhere, has landed
        EXPECT_EQ(Preview().file(), Q(song));
        EXPECT_EQ(QApplication::focusWidget(), Control(kAdd));
    }

    Slider()->setFocus();
    m_dlg->StopPlayback();
    EXPECT_TRUE(Slider()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), Slider());
    EXPECT_EQ(Text(kDuration), "00:00:20.000") << "the length stays after a stop";

    // Stopped: Right plays from a second in, Space pauses and plays.
    QTest::keyClick(Slider(), Qt::Key_Right);
    EXPECT_EQ(Preview().state(), State::Playing);
    EXPECT_GE(Preview().positionMs(), 1000);
    QTest::keyClick(Slider(), Qt::Key_Space);
    EXPECT_EQ(Preview().state(), State::Paused);
    // I and O set the points and type nothing anywhere.
    QTest::keyClick(Slider(), Qt::Key_O);
    EXPECT_EQ(Preview().endMs(), Preview().positionMs());
    EXPECT_EQ(Text(kStartEdit), "00:00:00.000");

    // Stopped again: a click on the waveform plays from there.
    m_dlg->StopPlayback();
    const int x = Slider()->PosToPixel(15000);
    SliderMouse(QEvent::MouseButtonPress, x);
    SliderMouse(QEvent::MouseButtonRelease, x);
    ASSERT_TRUE(WaitUntil([this] { return Preview().state() == State::Playing; }, 5000));
    EXPECT_NEAR(Preview().positionMs(), 15000, 200);

    // Delete removes the cutter's file as Remove does.
    QTest::keyClick(Slider(), Qt::Key_Delete);
    EXPECT_FALSE(Preview().hasFile());
    EXPECT_EQ(Text(kDuration), "00:00:00.000");
    EXPECT_TRUE(m_messages->calls().empty()) << MessageTexts().join('|').toStdString();
}

// The waveform and the list take the room a larger window gives; the other
// controls keep their distance to the edge they sit by. The laid-out size
// is the minimum.
TEST_F(EditorTest, AGrownWindowGrowsTheWaveformAndKeepsTheRestByItsEdges) {
    const QSize minimum = m_dlg->minimumSize();
    EXPECT_EQ(m_dlg->size(), minimum);
    EXPECT_GT(m_dlg->maximumWidth(), 10000);
    EXPECT_TRUE(m_dlg->windowFlags() & Qt::WindowMaximizeButtonHint);
    const int ids[] = {kSlider,     kJoinList,     kAdd,         kConvert,      kMerge,
                       kStartEdit,  kPlay,         kOutputLabel, kOutputFolder, kBrowse,
                       kFindTarget, kTab,          kHowToLink,   kCutterChoice, kJoinerChoice,
                       kClickGuard, kCrossfadeEdit};
    std::map<int, QRect> before;
    for (int id : ids) before[id] = Control(id)->geometry();

    const QSize grow(300, 200);
    m_dlg->resize(minimum + grow);
    QApplication::processEvents();
    const auto moved = [&](int id, int dx, int dy, int dw, int dh) {
        const QRect was = before[id];
        EXPECT_EQ(Control(id)->geometry(),
                  QRect(was.x() + dx, was.y() + dy, was.width() + dw, was.height() + dh))
            << id;
    };
    moved(kSlider, 0, 0, 300, 200);
    moved(kJoinList, 0, 0, 300, 200);
    moved(kTab, 0, 0, 0, 0);
    moved(kHowToLink, 300, 0, 0, 0);
    moved(kAdd, 300, 0, 0, 0);
    moved(kConvert, 300, 200, 0, 0);
    moved(kMerge, 300, 200, 0, 0);
    moved(kCutterChoice, 300, 200, 0, 0);
    moved(kJoinerChoice, 300, 200, 0, 0);
    moved(kStartEdit, 0, 200, 0, 0);
    moved(kClickGuard, 0, 200, 0, 0);
    moved(kCrossfadeEdit, 0, 200, 0, 0);
    moved(kPlay, 0, 200, 0, 0);
    moved(kOutputLabel, 0, 200, 0, 0);
    moved(kOutputFolder, 0, 200, 300, 0);
    moved(kBrowse, 300, 200, 0, 0);
    moved(kFindTarget, 300, 200, 0, 0);

    m_dlg->resize(minimum - QSize(50, 50));
    EXPECT_EQ(m_dlg->size(), minimum) << "no smaller than laid out";
    for (int id : ids) EXPECT_EQ(Control(id)->geometry(), before[id]) << id;
}

// Each tab's output choice fits the laid-out window beside its command: it
// covers no other control of its tab, and its options show their whole text.
TEST_F(EditorTest, TheOutputChoicesFitBesideTheirCommands) {
    const struct {
        int tab;
        int choice;
        std::vector<int> neighbours;
    } tabs[] = {
        {CKelvaroDlg::kCutterTab,
         kCutterChoice,
         {kAdd, kRemove, kHowToButton, kConvert, kClipTime, kClickGuard, kHint, kPreviewGroup,
          kSlider, kFindTarget}},
        {CKelvaroDlg::kJoinerTab,
         kJoinerChoice,
         {kAdd, kRemove, kSettings, kMerge, kJoinList, kCrossfadeNote, kFindTarget}},
        {CKelvaroDlg::kSplitterTab, kSplitterChoice, {kAdd, kRemove, kPreviewGroup, kFindTarget}},
    };
    for (const auto& t : tabs) {
        SelectTab(t.tab);
        QApplication::processEvents();
        auto* box = static_cast<OutputChoiceBox*>(Control(t.choice));
        ASSERT_TRUE(box->isVisible()) << t.choice;
        EXPECT_TRUE(m_dlg->rect().contains(box->geometry())) << t.choice;
        for (int id : t.neighbours) {
            ASSERT_TRUE(Control(id)->isVisible()) << id;
            EXPECT_FALSE(box->geometry().intersects(Control(id)->geometry()))
                << t.choice << " covers " << id;
        }
        for (QWidget* part : std::initializer_list<QWidget*>{box->sameOption(), box->chosenOption(),
                                                             box->settingsButton()}) {
            if (part->isHidden()) continue;
            EXPECT_LE(part->sizeHint().width(), part->width()) << t.choice;
            EXPECT_LE(part->sizeHint().height(), part->height()) << t.choice;
        }
        EXPECT_LE(box->summary()->heightForWidth(box->summary()->width()), box->summary()->height())
            << box->summary()->text().toStdString();
        // Only the tab's own choice shows.
        for (int other : {kCutterChoice, kJoinerChoice, kSplitterChoice})
            EXPECT_EQ(Control(other)->isVisible(), other == t.choice) << other;
    }
    // The splitter's panel (its waveform, buttons and pieces) is not covered either.
    EXPECT_FALSE(Control(kSplitterChoice)->geometry().intersects(m_dlg->splitter().geometry()));

    // A screen too small for the laid-out window (scale factor 2 on 1280 x
    // 800) makes it narrower: the cutter's choice then gives up width rather
    // than cover the time boxes and the player's group.
    m_dlg->setMinimumSize(m_dlg->minimumSize() - QSize(16, 15));
    m_dlg->resize(m_dlg->minimumSize());
    SelectTab(CKelvaroDlg::kCutterTab);
    QApplication::processEvents();
    const QRect box = Control(kCutterChoice)->geometry();
    for (int id : {kClipTime, kClickGuard, kHint, kPreviewGroup, kConvert, kHowToButton}) {
        EXPECT_FALSE(box.intersects(Control(id)->geometry())) << "covers " << id;
    }
    EXPECT_TRUE(m_dlg->rect().contains(box));
}

// Many rows: the file name column gives way, so Duration and its total stay in
// view; the name keeps its end (the folder is shortened) and the tool tip
// holds the whole path.
TEST_F(EditorTest, JoinerKeepsDurationInViewAndShowsTheNameEnd) {
    SelectTab(CKelvaroDlg::kJoinerTab);
    const std::string deep = "a-rather-long-folder-name/and-another-one-below-it";
    ASSERT_TRUE(QDir().mkpath(Q(m_dir.file(deep))));
    const QString song = Q(Tone(deep + "/song-with-a-name.wav", 1.0, 8000, 1));
    QStringList paths;
    for (int i = 0; i < 40; ++i) paths << song;
    AddFiles(paths);
    ASSERT_EQ(List()->topLevelItemCount(), 40);
    QApplication::processEvents();
    EXPECT_TRUE(List()->verticalScrollBar()->isVisible());
    QHeaderView* header = List()->header();
    const int durationRight = header->sectionViewportPosition(CKelvaroDlg::kListDurationColumn) +
                              header->sectionSize(CKelvaroDlg::kListDurationColumn);
    EXPECT_LE(durationRight, List()->viewport()->width());
    EXPECT_EQ(List()->headerItem()->text(CKelvaroDlg::kListDurationColumn), "00:00:40.000");
    EXPECT_EQ(List()->textElideMode(), Qt::ElideMiddle);
    EXPECT_EQ(List()->topLevelItem(0)->toolTip(CKelvaroDlg::kListPathColumn), song);
    // Columns other than the name can be resized by the user.
    EXPECT_EQ(header->sectionResizeMode(CKelvaroDlg::kListStatusColumn), QHeaderView::Interactive);
    EXPECT_EQ(header->sectionResizeMode(CKelvaroDlg::kListDurationColumn),
              QHeaderView::Interactive);
}

// The window follows a drag on its background only while the button is
// held: a move after the release, or one that reports no button held (the
// release went elsewhere), moves nothing. A plain click moves nothing.
TEST_F(EditorTest, TheBackgroundDragEndsWithTheButton) {
    const QPoint start = m_dlg->pos();
    const QPoint background(4, 4);
    WindowMouse(QEvent::MouseButtonPress, background, Qt::LeftButton);
    WindowMouse(QEvent::MouseButtonRelease, background, Qt::NoButton);
    WindowMouse(QEvent::MouseMove, background + QPoint(40, 30), Qt::NoButton);
    EXPECT_EQ(m_dlg->pos(), start) << "a click";

    WindowMouse(QEvent::MouseButtonPress, background, Qt::LeftButton);
    WindowMouse(QEvent::MouseMove, background + QPoint(40, 30), Qt::LeftButton);
    EXPECT_EQ(m_dlg->pos(), start + QPoint(40, 30));
    WindowMouse(QEvent::MouseButtonRelease, background + QPoint(40, 30), Qt::NoButton);
    const QPoint dropped = m_dlg->pos();
    WindowMouse(QEvent::MouseMove, background + QPoint(90, 90), Qt::NoButton);
    EXPECT_EQ(m_dlg->pos(), dropped) << "after the release";

    WindowMouse(QEvent::MouseButtonPress, background, Qt::LeftButton);
    WindowMouse(QEvent::MouseMove, background + QPoint(20, 0), Qt::NoButton);
    WindowMouse(QEvent::MouseMove, background + QPoint(60, 0), Qt::LeftButton);
    EXPECT_EQ(m_dlg->pos(), dropped) << "a release the window never saw";
}

TEST_F(EditorTest, HowToAndFindTargetGiveThePathWhenNothingOpens) {
    m_shell->setResult(false);
    m_dlg->OnHowTo();
    platform::Control<QComboBox>(m_dlg.get(), kOutputFolder)->setEditText("~/Music/out");
    m_dlg->OnFindTarget();
    ASSERT_EQ(MessageTexts().size(), 2);
    EXPECT_EQ(MessageTexts()[0],
              "No web browser could be started to show the how-to page. It is " + HowToPagePath());
    EXPECT_EQ(MessageTexts()[1],
              "No file manager could be started to show the output folder. It is " +
                  QDir::homePath() + "/Music/out");
    ASSERT_EQ(m_shell->targets().size(), 2u);
    EXPECT_EQ(m_shell->targets()[1], QDir::homePath() + "/Music/out") << "~ is the home folder";
}

// A screen reader has a name for every control of the Setting dialog and the
// progress dialog; the tab strip shows the focus.
TEST_F(EditorTest, DialogControlsHaveNamesAndTheTabStripShowsItsFocus) {
    OutputSettings target;
    CSettings settings(target, m_dlg.get());
    CAVConvertDlg progress(m_dlg.get());
    for (QDialog* dialog : {static_cast<QDialog*>(&settings), static_cast<QDialog*>(&progress)}) {
        for (QWidget* control : dialog->findChildren<QWidget*>()) {
            const bool named = qobject_cast<QComboBox*>(control) != nullptr ||
                               qobject_cast<QAbstractButton*>(control) != nullptr ||
                               qobject_cast<QProgressBar*>(control) != nullptr;
            if (!named || control->parentWidget() != dialog) continue;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
            ASSERT_NE(accessible, nullptr);
            EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty())
                << dialog->metaObject()->className() << " " << platform::ControlId(control);
        }
    }

    m_dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_dlg.get()));
    auto* tab = platform::Control<QTabBar>(m_dlg.get(), kTab);
    const QImage plain = tab->grab().toImage();
    tab->setFocus();
    QApplication::processEvents();
    EXPECT_NE(tab->grab().toImage(), plain) << "the focus is drawn";
}

}  // namespace
