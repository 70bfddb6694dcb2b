// What the window remembers between runs: the choosers' folders, the output
// folder and its recent list, the join settings and the window position.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>
#include <QSettings>
#include <QTimer>

#include "AVConvert.h"
#include "AppSettings.h"
#include "DialogTemplate.h"
#include "GlobalEngine.h"
#include "KelvaroIds.h"
#include "OutputChoiceBox.h"
#include "OutputSettings.h"
#include "WindowTestSupport.h"

using namespace kelvaro;

namespace {

class RememberedTest : public WindowTest {
protected:
    QString Folder(const QString& name) {
        const QString path = QString::fromStdString(m_dir.file(name.toStdString()));
        QDir().mkpath(path);
        return path;
    }
    QStringList OutputItems() {
        auto* combo = platform::Control<QComboBox>(m_dlg.get(), kOutputFolder);
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        return items;
    }
    // Closes the window with its close box and opens a new one, as a restart
    // of the program does; what lives only in memory is reset.
    void Restart() {
        m_dlg->close();
        m_dlg.reset();
        m_dlg = std::make_unique<CKelvaroDlg>();
        m_dlg->show();
    }
    // Runs the joiner's Setting dialog, choosing `bitRate`, `sampleRate` and
    // `channels`, then OK.
    void ChooseJoinSettings(const QString& bitRate, const QString& sampleRate,
                            const QString& channels) {
        AnswerSettingsDialog(bitRate, sampleRate, channels);
        m_dlg->OnSettings();
        ASSERT_TRUE(m_settingsAnswered) << "the Setting dialog is not shown";
    }
};

TEST_F(RememberedTest, AFirstStartUsesTheDefaults) {
    EXPECT_EQ(m_dlg->outputFolder(), DefaultOutputFolder());
    EXPECT_EQ(OutputItems(), QStringList());
    EXPECT_EQ(m_dlg->joinerSettings().audioBitRate, 128000);
    EXPECT_EQ(m_dlg->joinerSettings().sampleRate, 44100);
    EXPECT_EQ(m_dlg->joinerSettings().channels, 2);
    m_dlg->OnAddFiles();
    ASSERT_EQ(m_choosers->fileRequests().size(), 1u);
    EXPECT_EQ(m_choosers->fileRequests()[0].folder, "");
}

TEST_F(RememberedTest, ANewWindowStartsWhereTheLastOneLeftOff) {
    const QString older = Folder("older");
    const QString out = Folder("out");
    m_choosers->QueueFolder(older);
    m_dlg->OnBrowse();
    m_choosers->QueueFolder(out);
    m_dlg->OnBrowse();
    Folder("in");
    AddFiles({QString::fromStdString(Tone("in/tone.wav", 1.0))});
    ChooseJoinSettings("192 kbps", "48000 Hz", "1 Channel Mono");
    m_dlg->move(123, 77);
    const QSize larger = m_dlg->minimumSize() + QSize(100, 60);
    m_dlg->resize(larger);

    Restart();
    EXPECT_EQ(m_dlg->outputFolder(), out);
    EXPECT_EQ(platform::Control<QComboBox>(m_dlg.get(), kOutputFolder)->currentText(), out);
    // The folder used last comes first.
    EXPECT_EQ(OutputItems(), (QStringList{out, older}));
    EXPECT_EQ(m_dlg->joinerSettings().audioBitRate, 192000);
    EXPECT_EQ(m_dlg->joinerSettings().sampleRate, 48000);
    EXPECT_EQ(m_dlg->joinerSettings().channels, 1);
    EXPECT_FALSE(m_dlg->joinerChoice().prefersSame());
    EXPECT_EQ(m_dlg->pos(), QPoint(123, 77));
    EXPECT_EQ(m_dlg->size(), larger);

    // Each chooser opens where it was left.
    m_dlg->OnAddFiles();
    m_dlg->OnBrowse();
    ASSERT_EQ(m_choosers->fileRequests().size(), 2u);
    EXPECT_EQ(m_choosers->fileRequests()[1].folder, Folder("in"));
    ASSERT_EQ(m_choosers->folderRequests().size(), 3u);
    EXPECT_EQ(m_choosers->folderRequests()[2].folder, out);
}

// A folder typed into the box is remembered once a job has used it; a folder
// deleted since is neither used nor offered.
TEST_F(RememberedTest, AFolderUsedByAJobIsRememberedUntilItIsGone) {
    const QString typed = Folder("typed");
    AddFiles({QString::fromStdString(Tone("tone.wav", 1.0))});
    platform::Control<QComboBox>(m_dlg.get(), kOutputFolder)->setEditText(typed);
    // The progress dialog runs until the job ends.
    m_dlg->OnConvert();
    ASSERT_NE(g_engine, nullptr);
    g_engine->WaitForWorker();
    EXPECT_TRUE(QFileInfo::exists(typed + "/tone.mp3")) << MessageTexts().join("\n").toStdString();
    Restart();
    EXPECT_EQ(m_dlg->outputFolder(), typed);
    EXPECT_EQ(OutputItems(), QStringList{typed});

    ASSERT_TRUE(QDir(typed).removeRecursively());
    Restart();
    EXPECT_EQ(m_dlg->outputFolder(), DefaultOutputFolder());
    EXPECT_EQ(OutputItems(), QStringList());
}

// A job that failed leaves its folder out of the recent ones.
TEST_F(RememberedTest, AFolderWhereTheJobFailedIsNotOffered) {
    const QString typed = Folder("typed");
    const std::string source = Tone("tone.wav", 1.0);
    AddFiles({QString::fromStdString(source)});
    // The file goes after it was taken in: the cut cannot read it.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(source)));
    platform::Control<QComboBox>(m_dlg.get(), kOutputFolder)->setEditText(typed);
    m_dlg->OnConvert();
    ASSERT_NE(g_engine, nullptr);
    g_engine->WaitForWorker();
    EXPECT_FALSE(QFileInfo::exists(typed + "/tone.mp3"));
    EXPECT_EQ(OutputItems(), QStringList());
    Restart();
    EXPECT_EQ(OutputItems(), QStringList());
    EXPECT_EQ(m_dlg->outputFolder(), DefaultOutputFolder());
}

// Each tab's choice comes back after a restart as it was left, apart from
// the other's: the cutter's chosen settings, the joiner's preference for the
// files' own settings with its own chosen ones kept beside it.
TEST_F(RememberedTest, EachTabsOutputChoiceIsRememberedApart) {
    AnswerSettingsDialog("64 kbps", "22050 Hz", "1 Channel Mono");
    m_dlg->OnCutterSettings();
    ASSERT_TRUE(m_settingsAnswered);
    ChooseJoinSettings("192 kbps", "48000 Hz", "1 Channel Mono");
    m_dlg->joinerChoice().sameOption()->click();
    AnswerSettingsDialog("96 kbps", "32000 Hz", "2 Channel Stereo");
    m_dlg->OnSplitterSettings();
    ASSERT_TRUE(m_settingsAnswered);

    Restart();
    EXPECT_FALSE(m_dlg->splitterChoice().usesSame());
    EXPECT_EQ(m_dlg->splitterSettings().audioBitRate, 96000);
    EXPECT_EQ(m_dlg->splitterSettings().sampleRate, 32000);
    EXPECT_EQ(m_dlg->splitterSettings().channels, 2);
    EXPECT_EQ(m_dlg->splitterChoice().summary()->text(), "96 kbps, 32000 Hz, stereo");
    EXPECT_FALSE(m_dlg->cutterChoice().usesSame());
    EXPECT_EQ(m_dlg->cutterSettings().audioBitRate, 64000);
    EXPECT_EQ(m_dlg->cutterSettings().sampleRate, 22050);
    EXPECT_EQ(m_dlg->cutterSettings().channels, 1);
    EXPECT_TRUE(m_dlg->joinerChoice().usesSame());
    EXPECT_EQ(m_dlg->joinerSettings().audioBitRate, 192000);
    // What the options say follows what was restored.
    EXPECT_TRUE(m_dlg->cutterChoice().chosenOption()->isChecked());
    EXPECT_EQ(m_dlg->cutterChoice().summary()->text(), "64 kbps, 22050 Hz, mono");

    m_dlg->cutterChoice().sameOption()->click();
    m_dlg->splitterChoice().sameOption()->click();
    Restart();
    EXPECT_TRUE(m_dlg->cutterChoice().usesSame());
    EXPECT_EQ(m_dlg->cutterSettings().audioBitRate, 64000) << "kept for the next time";
    EXPECT_TRUE(m_dlg->splitterChoice().usesSame());
    EXPECT_FALSE(m_dlg->cutterSettings() == m_dlg->splitterSettings());
    // Under its own group of the settings file.
    EXPECT_EQ(AppSettings().SplitterChoice().bitRate, 96000);
    QSettings file(AppSettings().FileName(), QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("split/bitRate")).toInt(), 96000);
}

}  // namespace
