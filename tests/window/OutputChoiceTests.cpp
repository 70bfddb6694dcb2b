// The joiner's "Same as the files" is offered by what the checked rows are;
// the user's preference outlives the times it cannot be used.
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <vector>

#include "CCheckListCtrl.h"
#include "DialogTemplate.h"
#include "KelvaroIds.h"
#include "OutputChoiceBox.h"
#include "WindowTestSupport.h"

namespace {

class OutputChoiceTest : public WindowTest {};

TEST_F(OutputChoiceTest, SameAsTheFilesIsOfferedWhileTheCheckedRowsAreMp3sOfOneKind) {
    SelectTab(CKelvaroDlg::kJoinerTab);
    const std::vector<std::string> files = {
        Mp3Tone("a.mp3", 0.5),
        Mp3Tone("b.mp3", 0.5, 44100, 2, 192000),
        Mp3Tone("mono.mp3", 0.5, 44100, 1),
        Mp3Tone("low.mp3", 0.5, 22050, 2),
        Tone("wave.wav", 0.5),
    };
    QStringList paths;
    for (const std::string& file : files) paths << QString::fromStdString(file);
    AddFiles(paths);
    auto* list = platform::Control<CCheckListCtrl>(m_dlg.get(), kelvaro::kJoinList);
    ASSERT_EQ(list->topLevelItemCount(), 5);
    const OutputChoiceBox& choice = m_dlg->joinerChoice();

    const struct {
        const char* name;
        std::vector<int> checked;
        bool offered;
    } cases[] = {
        // Bit rates may differ: frames of any bit rate are copied.
        {"two stereo MP3s at 44100 Hz", {0, 1}, true}, {"one of them mono", {0, 1, 2}, false},
        {"one of them at 22050 Hz", {0, 3}, false},    {"a WAV among them", {0, 4}, false},
        {"the odd ones unchecked", {1}, true},         {"nothing checked", {}, true},
    };
    for (const auto& c : cases) {
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            list->SetCheck(row,
                           std::find(c.checked.begin(), c.checked.end(), row) != c.checked.end());
        }
        EXPECT_EQ(choice.sameOffered(), c.offered) << c.name;
        EXPECT_EQ(choice.usesSame(), c.offered) << c.name;
        EXPECT_EQ(choice.sameOption()->isEnabled(), c.offered) << c.name;
        EXPECT_EQ(choice.chosenOption()->isChecked(), !c.offered) << c.name;
        // Where it is not offered, the option says why.
        EXPECT_EQ(choice.sameOption()->toolTip().isEmpty(), c.offered) << c.name;
        EXPECT_TRUE(choice.prefersSame()) << c.name;
    }
}

// The options are picked from the keyboard as with the mouse: the arrows
// move between them and the preference follows; Enter picks the focused one.
TEST_F(OutputChoiceTest, TheKeyboardPicksAnOption) {
    OutputChoiceBox& choice = m_dlg->cutterChoice();
    m_dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_dlg.get()));
    choice.sameOption()->setFocus();
    QTest::keyClick(choice.sameOption(), Qt::Key_Down);
    EXPECT_TRUE(choice.chosenOption()->isChecked());
    EXPECT_FALSE(choice.prefersSame());
    EXPECT_EQ(choice.summary()->text(), "128 kbps, 44100 Hz, stereo");
    choice.sameOption()->setFocus();
    QTest::keyClick(choice.sameOption(), Qt::Key_Return);
    EXPECT_TRUE(WaitUntil([&] { return choice.prefersSame(); }, 5000));
    EXPECT_TRUE(choice.sameOption()->isChecked());
}

}  // namespace
