// The output folder box, Browse, Find Target, the how-to page and the checks
// Convert and Merge make before anything starts.
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QTreeWidget>

#include "AVConvert.h"
#include "CCheckListCtrl.h"
#include "DialogTemplate.h"
#include "GlobalEngine.h"
#include "KelvaroIds.h"
#include "Resources.h"
#include "WindowTestSupport.h"

using namespace kelvaro;

// Helpers for reading the output folder combo and for making real folders under the test's
// temporary directory.
class OutputFolderTest : public WindowTest {
protected:
    QComboBox* Combo() { return platform::Control<QComboBox>(m_dlg.get(), kOutputFolder); }
    // The combo's entries in list order, which is the order the chosen folders are remembered in.
    QStringList Items() {
        QStringList items;
        for (int i = 0; i < Combo()->count(); ++i) items << Combo()->itemText(i);
        return items;
    }
    // Creates the folder if needed and returns its path; calling it again for an existing folder
    // just returns the same path.
    QString Folder(const char* name) {
        const QString path = QString::fromStdString(m_dir.file(name));
        QDir().mkpath(path);
        return path;
    }
};

// Choosing the same folder twice leaves one entry; a cancelled chooser keeps the current folder
// and shows no message.
TEST_F(OutputFolderTest, BrowseListsEachFolderOnceAndCancelChangesNothing) {
    const QString music = Folder("music");
    m_choosers->QueueFolder(music);
    m_dlg->OnBrowse();
    m_choosers->QueueFolder(music);
    m_dlg->OnBrowse();
    EXPECT_EQ(Items(), (QStringList{music}));
    EXPECT_EQ(m_dlg->outputFolder(), music);
    EXPECT_EQ(m_dlg->lastOutputFolder(), music);
    EXPECT_EQ(Combo()->currentText(), music);
    ASSERT_EQ(m_choosers->folderRequests().size(), 2u);
    EXPECT_EQ(m_choosers->folderRequests()[0].title, "Please select output folder:");

    m_choosers->QueueFolder(std::nullopt);
    m_dlg->OnBrowse();
    EXPECT_EQ(m_dlg->outputFolder(), music);
    EXPECT_EQ(m_dlg->lastOutputFolder(), music);
    EXPECT_EQ(Items().size(), 1);
    EXPECT_TRUE(m_messages->calls().empty());
}

// Only a leading tilde is expanded: "~" and "~/Music" resolve under the home folder, while
// "/srv/~x" stays as typed.
TEST_F(OutputFolderTest, TildeNamesTheHomeFolder) {
    const struct {
        const char* typed;
        QString expected;
    } cases[] = {
        {"~", QDir::homePath()}, {"~/Music", QDir::homePath() + "/Music"}, {"/srv/~x", "/srv/~x"}};
    for (const auto& c : cases) {
        Combo()->setEditText(c.typed);
        // UpdateData(true) takes the typed text into the window's output folder.
        m_dlg->UpdateData(true);
        EXPECT_EQ(m_dlg->outputFolder(), c.expected) << c.typed;
    }
}

// Three answers are queued: the missing folder is refused with a message and the chooser is asked
// again, taking the older folder; the third answer is left for the next Browse.
TEST_F(OutputFolderTest, BrowseRejectsAMissingFolderAndAsksAgain) {
    const QString older = Folder("a-older");
    m_choosers->QueueFolder(QString::fromStdString(m_dir.file("no-such-folder")));
    m_choosers->QueueFolder(older);
    m_choosers->QueueFolder(Folder("b-newer"));
    m_dlg->OnBrowse();
    EXPECT_EQ(MessageTexts(), QStringList{"The output folder name is invalid!"});
    EXPECT_EQ(m_dlg->outputFolder(), older);

    // The folder chosen last comes first, whatever its name.
    m_dlg->OnBrowse();
    // The newer folder, chosen last, is listed before the older one.
    EXPECT_EQ(Items(), (QStringList{Folder("b-newer"), older}));
}

// The typed path goes to the shell without an existence check, and the how-to page is opened by
// its URL.
TEST_F(OutputFolderTest, FindTargetAndHowToAskTheShell) {
    Combo()->setEditText("/typed/but/missing");
    m_dlg->OnFindTarget();
    m_dlg->OnHowTo();
    ASSERT_EQ(m_shell->targets().size(), 2u);
    EXPECT_EQ(m_shell->targets()[0], "/typed/but/missing");
    EXPECT_EQ(m_shell->targets()[1], HowToPageUrl());
    EXPECT_TRUE(QFileInfo::exists(HowToPagePath()));
    EXPECT_TRUE(m_messages->calls().empty());
}

// The cutter and joiner both have sources, so the output folder alone decides whether Convert and
// Merge start.
TEST_F(OutputFolderTest, ConvertAndMergeRefuseBadFoldersBeforeStarting) {
    const std::string song = Tone("song.wav", 1.0);
    AddFiles({QString::fromStdString(song)});
    SelectTab(CKelvaroDlg::kJoinerTab);
    AddFiles({QString::fromStdString(song), QString::fromStdString(song)});
    SelectTab(CKelvaroDlg::kCutterTab);
    const QString before = m_dlg->lastOutputFolder();

    const std::function<void()> commands[] = {[this] { m_dlg->OnConvert(); },
                                              [this] { m_dlg->OnMerge(); }};
    for (const auto& command : commands) {
        m_messages->clear();
        Combo()->setEditText(QString::fromStdString(m_dir.file("missing")));
        command();
        EXPECT_EQ(
            MessageTexts(),
            QStringList{QString::fromStdString("The output folder " + m_dir.file("missing") +
                                               " does not exist. Please choose another folder.")});
        // The bare separator: nothing happens at all, not even a message.
        m_messages->clear();
        // A bare "/" is dropped silently, and the remembered folder stays as it was.
        Combo()->setEditText("/");
        command();
        EXPECT_TRUE(m_messages->calls().empty());
        EXPECT_EQ(m_dlg->lastOutputFolder(), before);
        // No job was started: the engine need not even exist.
        EXPECT_TRUE(g_engine == nullptr || !g_engine->IsWorkerRunning());
        EXPECT_FALSE(m_dlg->jobMonitor().running());
    }
}

// The typed text is kept as typed: "typed/./" plus "/song.mp3" gives the saved path
// "typed/.//song.mp3".
TEST_F(OutputFolderTest, TypedFolderIsUsedAsTyped) {
    const std::string song = Tone("song.wav", 1.0);
    AddFiles({QString::fromStdString(song)});
    const QString typed = Folder("typed") + "/./";
    Combo()->setEditText(typed);
    // Whatever happens, never leave the modal progress dialog hanging.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [this] {
        if (m_dlg->progressDialog().isVisible()) m_dlg->progressDialog().StopJob();
    });
    guard.start(60000);
    // The checks right after this expect the output file to exist, so the conversion has ended by
    // the time it returns.
    m_dlg->OnConvert();

    EXPECT_EQ(m_dlg->lastOutputFolder(), typed);
    ASSERT_EQ(g_engine->m_outputPaths.size(), 1u);
    EXPECT_EQ(g_engine->m_outputPaths[0], typed.toStdString() + "/song.mp3");
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(m_dir.file("typed/song.mp3"))));
    EXPECT_EQ(MessageTexts(),
              QStringList{"Congratulations! The clip has been saved as\n" + typed + "/song.mp3"});
}

TEST_F(OutputFolderTest, MergeChecksTheListFirst) {
    // With the list empty, Merge refuses even when called from the cutter tab.
    m_dlg->OnMerge();
    EXPECT_EQ(MessageTexts(), QStringList{"please add file first!"});

    SelectTab(CKelvaroDlg::kJoinerTab);
    const std::string song = Tone("song.wav", 1.0);
    AddFiles({QString::fromStdString(song), QString::fromStdString(song)});
    // One checked row out of two is not enough to merge.
    platform::Control<CCheckListCtrl>(m_dlg.get(), kJoinList)->SetCheck(1, false);
    m_messages->clear();
    m_dlg->OnMerge();
    EXPECT_EQ(MessageTexts(), QStringList{"At least select two files!"});

    // More rows than a job holds: refused with a message, nothing starts.
    auto* list = platform::Control<QTreeWidget>(m_dlg.get(), kJoinList);
    QList<QTreeWidgetItem*> rows;
    // With the two rows already there, 9998 more make 10000, above the 9999 named in the message.
    for (int i = 0; i < 9998; ++i) {
        auto* item = new QTreeWidgetItem(QStringList{QString::fromStdString(song)});
        item->setCheckState(0, Qt::Checked);
        rows << item;
    }
    list->addTopLevelItems(rows);
    ASSERT_EQ(list->topLevelItemCount(), 10000);
    m_messages->clear();
    m_dlg->OnMerge();
    EXPECT_EQ(MessageTexts(),
              QStringList{"Too many files: at most 9999 files can be joined at once."});
    EXPECT_FALSE(g_engine->IsWorkerRunning());
    EXPECT_FALSE(m_dlg->jobMonitor().running());
}
