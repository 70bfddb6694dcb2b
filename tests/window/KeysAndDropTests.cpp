// The window's keys, files dropped on it, the joiner's row order and the
// slider's waveform, driven as the user would (offscreen).
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <vector>

#include "CBitmapSlider.h"
#include "CCheckListCtrl.h"
#include "DialogTemplate.h"
#include "KelvaroApp.h"
#include "KelvaroIds.h"
#include "PreviewController.h"
#include "Waveform.h"
#include "WindowTestSupport.h"

using namespace kelvaro;
using State = PreviewController::PlayState;

namespace {

class KeysTest : public WindowTest {
protected:
    QWidget* Control(int id) { return platform::FindControl(m_dlg.get(), id); }
    CBitmapSlider* Slider() { return platform::Control<CBitmapSlider>(m_dlg.get(), kSlider); }
    CCheckListCtrl* List() { return platform::Control<CCheckListCtrl>(m_dlg.get(), kJoinList); }
    PreviewController& Preview() { return m_dlg->preview(); }
    QStringList Rows() {
        QStringList names;
        for (int row = 0; row < List()->topLevelItemCount(); ++row) {
            names << QFileInfo(List()->topLevelItem(row)->text(0)).fileName();
        }
        return names;
    }
    // Drops `paths` on the window as a file manager would.
    void Drop(const QStringList& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        const QPointF at(20, 20);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_dlg.get(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_dlg.get(), &drop);
        ASSERT_TRUE(WaitUntil([this] { return !m_dlg->isLoading(); }, kLoadLimitMs));
    }
    QString Q(const std::string& path) { return QString::fromStdString(path); }
};

TEST_F(KeysTest, KeysDriveThePreviewAndSpaceNeverClicksAdd) {
    AddFiles({Q(Tone("song.wav", 20.0, 8000, 1))});
    ASSERT_EQ(Preview().state(), State::Playing);
    QWidget* add = Control(kAdd);
    add->setFocus();

    // Space on the focused Add button pauses the player; no chooser opens
    // (an unexpected one would cancel, and Add would stay enabled anyway).
    QTest::keyClick(add, Qt::Key_Space);
    EXPECT_EQ(Preview().state(), State::Paused);
    QTest::keyClick(add, Qt::Key_Space);
    EXPECT_EQ(Preview().state(), State::Playing);

    // Each key's position is read before the player's poll can move it.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int32_t positionMs;
    } moves[] = {
        {Qt::Key_Home, Qt::NoModifier, 0},        {Qt::Key_Right, Qt::NoModifier, 1000},
        {Qt::Key_Right, Qt::ShiftModifier, 1010}, {Qt::Key_Right, Qt::ControlModifier, 11010},
        {Qt::Key_Left, Qt::NoModifier, 10010},    {Qt::Key_Left, Qt::ControlModifier, 10},
        {Qt::Key_Left, Qt::ShiftModifier, 0},     {Qt::Key_Left, Qt::NoModifier, 0},
    };
    for (const auto& move : moves) {
        QTest::keyClick(add, move.key, move.modifiers);
        EXPECT_EQ(Preview().positionMs(), move.positionMs) << move.key << " " << move.modifiers;
        EXPECT_EQ(Preview().state(), State::Playing);
    }

    // I and O (also [ and ]) put the points at the play position; P plays the clip.
    const struct {
        Qt::Key seekKey;
        Qt::Key pointKey;
        int32_t startMs;
        int32_t endMs;
    } points[] = {
        {Qt::Key_Right, Qt::Key_I, 1000, 20000},
        {Qt::Key_Right, Qt::Key_BracketRight, 1000, 2000},
        {Qt::Key_Home, Qt::Key_BracketLeft, 0, 2000},
        {Qt::Key_Right, Qt::Key_O, 0, 1000},
    };
    for (const auto& point : points) {
        QTest::keyClick(add, point.seekKey);
        QTest::keyClick(add, point.pointKey);
        EXPECT_EQ(Preview().startMs(), point.startMs) << point.pointKey;
        EXPECT_EQ(Preview().endMs(), point.endMs) << point.pointKey;
    }
    QTest::keyClick(add, Qt::Key_P);
    EXPECT_TRUE(Preview().clipPlaying());
    QTest::keyClick(add, Qt::Key_End);
    EXPECT_EQ(Preview().positionMs(), 20000);
    EXPECT_TRUE(m_messages->calls().empty()) << MessageTexts().join('|').toStdString();
}

TEST_F(KeysTest, TextBoxesKeepTheKeysThatEditText) {
    AddFiles({Q(Tone("song.wav", 5.0, 8000, 1))});
    // A time box, and the output drop-down, which keeps the focus itself and
    // hands the keys to its text box.
    auto* output = platform::Control<QComboBox>(m_dlg.get(), kOutputFolder);
    for (QWidget* box :
         {static_cast<QWidget*>(platform::Control<QLineEdit>(m_dlg.get(), kStartEdit)),
          static_cast<QWidget*>(output)}) {
        auto* edit = qobject_cast<QLineEdit*>(box);
        if (edit == nullptr) edit = output->lineEdit();
        box->setFocus();
        edit->clear();
        QTest::keyClicks(box, "1 [o]i");
        QTest::keyClick(box, Qt::Key_Home);
        EXPECT_EQ(edit->text(), "1 [o]i");
        EXPECT_EQ(edit->cursorPosition(), 0);
        EXPECT_EQ(Preview().state(), State::Playing);
        EXPECT_EQ(Preview().startMs(), 0);
        EXPECT_EQ(Preview().endMs(), 5000);
    }
    EXPECT_TRUE(m_messages->calls().empty()) << MessageTexts().join('|').toStdString();
}

TEST_F(KeysTest, CtrlEnterConvertsWhatTheTimeBoxHolds) {
    AddFiles({Q(Tone("song.wav", 5.0, 8000, 1))});
    auto* end = platform::Control<QLineEdit>(m_dlg.get(), kEndEdit);
    end->setFocus();
    end->setText("0");
    // An end at the start is refused with the reason: the key reached Convert.
    QTest::keyClick(end, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Preview().endMs(), 0);
    ASSERT_EQ(m_messages->calls().size(), 1u);
    EXPECT_TRUE(MessageTexts().front().contains("end point"))
        << MessageTexts().front().toStdString();
}

TEST_F(KeysTest, DroppedFilesLoadTheFirstInTheCutterAndAllInOrderInTheJoiner) {
    const QString a = Q(Tone("a.wav", 1.0, 8000, 1));
    const QString b = Q(Tone("b.wav", 2.0, 8000, 1));
    const QString c = Q(Tone("c.wav", 3.0, 8000, 1));

    Drop({b, a});
    EXPECT_EQ(Preview().file(), b);
    EXPECT_EQ(Preview().durationMs(), 2000);
    // A refused first file: the next good one is loaded, and the message names the refused one.
    Drop({Q(Broken("bad.mp3")), c, a});
    EXPECT_EQ(Preview().file(), c);
    ASSERT_EQ(MessageTexts().size(), 1);
    EXPECT_TRUE(MessageTexts()[0].startsWith("bad.mp3 cannot be added: "));
    m_messages->clear();

    SelectTab(CKelvaroDlg::kJoinerTab);
    Drop({c, a, b});
    EXPECT_EQ(Rows(), (QStringList{"c.wav", "a.wav", "b.wav"}));
    EXPECT_EQ(List()->headerItem()->text(CKelvaroDlg::kListDurationColumn), "00:00:06.000");
    EXPECT_TRUE(m_messages->calls().empty()) << MessageTexts().join('|').toStdString();
}

TEST(StartArguments, FilesAndJoin) {
    const struct {
        QStringList arguments;
        bool join;
        QStringList files;
    } cases[] = {
        {{}, false, {}},
        {{"a.mp3", "b.mp3"}, false, {"a.mp3", "b.mp3"}},
        {{"--join", "a.mp3", "b.mp3"}, true, {"a.mp3", "b.mp3"}},
        {{"a.mp3", "--join", "b.mp3"}, true, {"a.mp3", "b.mp3"}},
        {{"--", "--join", "a.mp3"}, false, {"--join", "a.mp3"}},
    };
    for (const auto& c : cases) {
        const StartFiles start = ParseStartArguments(c.arguments);
        EXPECT_EQ(start.join, c.join) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(start.files, c.files) << c.arguments.join(' ').toStdString();
    }
}

TEST_F(KeysTest, StartFilesGoToTheCutterOrInOrderToTheJoiner) {
    const QString a = Q(Tone("a.wav", 1.0, 8000, 1));
    const QString b = Q(Tone("b.wav", 2.0, 8000, 1));
    m_dlg->AddStartFiles({b, a}, false);
    ASSERT_TRUE(WaitUntil([this] { return !m_dlg->isLoading(); }, kLoadLimitMs));
    EXPECT_EQ(Preview().file(), b);
    EXPECT_EQ(List()->topLevelItemCount(), 0);

    m_dlg->AddStartFiles({b, a}, true);
    ASSERT_TRUE(WaitUntil([this] { return !m_dlg->isLoading(); }, kLoadLimitMs));
    EXPECT_EQ(m_dlg->CurrentTab(), CKelvaroDlg::kJoinerTab);
    EXPECT_EQ(Rows(), (QStringList{"b.wav", "a.wav"}));
}

TEST_F(KeysTest, AltUpAndDownMoveTheSelectedRowWithItsCheck) {
    SelectTab(CKelvaroDlg::kJoinerTab);
    AddFiles({Q(Tone("a.wav", 1.0, 8000, 1)), Q(Tone("b.wav", 2.0, 8000, 1)),
              Q(Tone("c.wav", 3.0, 8000, 1))});
    List()->SetCheck(2, false);
    EXPECT_EQ(List()->headerItem()->text(CKelvaroDlg::kListDurationColumn), "00:00:03.000");
    List()->setFocus();
    List()->setCurrentItem(List()->topLevelItem(2));

    const struct {
        Qt::Key key;
        QStringList order;
    } steps[] = {
        {Qt::Key_Up, {"a.wav", "c.wav", "b.wav"}},
        {Qt::Key_Up, {"c.wav", "a.wav", "b.wav"}},
        {Qt::Key_Up, {"c.wav", "a.wav", "b.wav"}},  // already first
        {Qt::Key_Down, {"a.wav", "c.wav", "b.wav"}},
    };
    for (const auto& step : steps) {
        QTest::keyClick(List(), step.key, Qt::AltModifier);
        EXPECT_EQ(Rows(), step.order);
    }
    // The unchecked row kept its check box, and Merge joins in list order.
    EXPECT_EQ(List()->topLevelItem(1)->text(0).endsWith("c.wav"), true);
    EXPECT_FALSE(List()->GetCheck(1));
    EXPECT_TRUE(List()->GetCheck(0));
    EXPECT_TRUE(List()->GetCheck(2));
    EXPECT_EQ(List()->headerItem()->text(CKelvaroDlg::kListDurationColumn), "00:00:03.000");
}

TEST_F(KeysTest, TheSliderCountsMillisecondsAndShowsTheLoadedFilesWaveform) {
    AddFiles({Q(Tone("song.wav", 4.0, 8000, 1))});
    ASSERT_NE(Slider()->GetWaveform(), nullptr);
    EXPECT_EQ(Slider()->GetRangeMax(), 4000);
    ASSERT_TRUE(WaitUntil([this] { return Slider()->GetWaveform()->finished(); }, kLoadLimitMs));
    EXPECT_EQ(Slider()->GetWaveform()->state(), WaveformState::Complete);
    EXPECT_NEAR(Slider()->GetWaveform()->durationSeconds(), 4.0, 0.01);

    m_dlg->OnRemove();
    EXPECT_EQ(Slider()->GetWaveform(), nullptr);
    EXPECT_EQ(Slider()->GetRangeMax(), kSliderUnits);
}

}  // namespace

// A screen reader finds a name and a description on every control a user can
// reach, and Tab walks the controls in the order they are laid out in, on
// both tabs; Enter presses the focused picture button.
TEST_F(KeysTest, TabWalksTheLayoutAndEveryStopHasANameAndDescription) {
    AddFiles({Q(Tone("song.wav", 5.0, 8000, 1))});
    const struct {
        int tab;
        std::vector<int> order;
    } walks[] = {
        {CKelvaroDlg::kCutterTab,
         {kTab,           kSlider,       kStartEdit, kEndEdit,     kFadeInEdit,   kFadeOutEdit,
          kFadeCurve,     kClickGuard,   kPlay,      kStop,        kStartPoint,   kEndPoint,
          kPlaySelection, kAdd,          kRemove,    kHowToButton, kCutterChoice, kCutterChoice,
          kConvert,       kOutputFolder, kBrowse,    kFindTarget}},
        // An output choice is its checked option and (in the cutter) its
        // Settings button.
        {CKelvaroDlg::kJoinerTab,
         {kTab, kJoinList, kCrossfadeEdit, kAdd, kRemove, kSettings, kJoinerChoice, kMerge,
          kOutputFolder, kBrowse, kFindTarget}},
    };
    m_dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_dlg.get()));
    // The control a focused widget belongs to (a drop-down's text box is the drop-down's).
    const auto controlId = [this](QWidget* widget) {
        for (; widget != nullptr && widget != m_dlg.get(); widget = widget->parentWidget()) {
            if (const int id = platform::ControlId(widget); id > 0) return id;
        }
        return 0;
    };
    for (const auto& walk : walks) {
        SelectTab(walk.tab);
        Control(kTab)->setFocus();
        std::vector<int> visited;
        for (size_t step = 0; step < walk.order.size(); ++step) {
            QWidget* focus = QApplication::focusWidget();
            const int id = controlId(focus);
            visited.push_back(id);
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Control(id));
            ASSERT_NE(accessible, nullptr) << id;
            EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << id;
            // The tab strip is described by its current tab.
            if (id == kTab) accessible = accessible->child(walk.tab);
            ASSERT_NE(accessible, nullptr);
            EXPECT_FALSE(accessible->text(QAccessible::Description).isEmpty()) << id;
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        EXPECT_EQ(visited, walk.order) << "tab " << walk.tab;
        EXPECT_EQ(controlId(QApplication::focusWidget()), kTab) << "Tab comes round again";
    }

    // Enter on a focused button clicks it: Browse asks for a folder.
    SelectTab(CKelvaroDlg::kCutterTab);
    Control(kBrowse)->setFocus();
    QTest::keyClick(Control(kBrowse), Qt::Key_Return);
    EXPECT_TRUE(WaitUntil([this] { return m_choosers->folderRequests().size() == 1; }, 5000));
}
