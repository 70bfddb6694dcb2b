// Add takes files in on a thread of its own: what the window lets the user do
// meanwhile, and what it reports to the event log.
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTreeWidget>

#include "DialogTemplate.h"
#include "DialogWatcher.h"
#include "EventLog.h"
#include "KelvaroIds.h"
#include "WindowTestSupport.h"

using namespace kelvaro;

namespace {

// The controls that act on the file being taken in, in both tabs. Add stays
// enabled (and does nothing meanwhile) so that it keeps the focus.
const int kWaitForTheFile[] = {kStartEdit,     kEndEdit,    kConvert,  kPlay,  kStop,
                               kPlaySelection, kStartPoint, kEndPoint, kMerge, kTab};

QStringList ReadLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

class LoadingTest : public WindowTest {
protected:
    QLineEdit* StartEdit() { return platform::Control<QLineEdit>(m_dlg.get(), kStartEdit); }
    int JoinerRows() {
        return platform::Control<QTreeWidget>(m_dlg.get(), kJoinList)->topLevelItemCount();
    }
    // Starts Add without waiting for the files.
    void BeginAdd(const std::string& path) {
        m_choosers->QueueFiles(QStringList{QString::fromStdString(path)});
        m_dlg->OnAddFiles();
    }
};

TEST_F(LoadingTest, TypedPointsSurviveTheFileBeingTakenIn) {
    const std::string song = Tone("song.wav", 3.0);
    for (int tab : {CKelvaroDlg::kCutterTab, CKelvaroDlg::kJoinerTab}) {
        SCOPED_TRACE(tab);
        SelectTab(tab);
        const int rowsBefore = JoinerRows();
        BeginAdd(song);
        // The probe's result is handed over through the event loop: until it
        // runs, the file is still being taken in, however fast the probe was.
        ASSERT_TRUE(m_dlg->isLoading());
        for (int id : kWaitForTheFile) EXPECT_FALSE(Enabled(id)) << id;
        // Typing goes nowhere, and a second Add shows no chooser.
        QTest::keyClicks(StartEdit(), "00:00:01.000");
        m_dlg->OnAddFiles();
        EXPECT_EQ(m_choosers->fileRequests().size(),
                  size_t(tab == CKelvaroDlg::kCutterTab ? 1 : 2));

        ASSERT_TRUE(WaitUntil([this] { return !m_dlg->isLoading(); }, kLoadLimitMs));
        for (int id : kWaitForTheFile) EXPECT_TRUE(Enabled(id)) << id;
        if (tab == CKelvaroDlg::kCutterTab) {
            EXPECT_EQ(m_dlg->preview().file().toStdString(), song);
            EXPECT_EQ(Text(kStartEdit), "00:00:00.000");
            EXPECT_EQ(Text(kEndEdit), "00:00:03.000");
        } else {
            EXPECT_EQ(JoinerRows(), rowsBefore + 1);
        }
        // What the user types once the file is in stays.
        StartEdit()->selectAll();
        QTest::keyClicks(StartEdit(), "00:00:01.500");
        Pump(200);
        EXPECT_EQ(Text(kStartEdit), "00:00:01.500");
    }
}

TEST_F(LoadingTest, RejectedFileGivesTheCommandsBack) {
    SelectTab(CKelvaroDlg::kJoinerTab);
    AddFiles({QString::fromStdString(Broken("bad.mp3"))});
    ASSERT_EQ(MessageTexts().size(), 1);
    EXPECT_TRUE(MessageTexts()[0].startsWith("bad.mp3 cannot be added: "))
        << MessageTexts()[0].toStdString();
    for (int id : kWaitForTheFile) {
        // Play and Stop wait for the cutter's first file.
        EXPECT_EQ(Enabled(id), id != kPlay && id != kStop) << id;
    }
}

TEST_F(LoadingTest, WindowClosedWhileAFileIsProbedEndsCleanly) {
    // A longer file keeps the probe busy while the window goes; its result,
    // if already queued, must not reach the window that is gone.
    BeginAdd(Tone("song.wav", 30.0));
    m_dlg.reset();
    Pump(100);
}

TEST_F(LoadingTest, WindowReportsFilesAndPointsToTheEventLog) {
    const QString logPath = QString::fromStdString(m_dir.file("events.log"));
    EventLog log(logPath);
    ASSERT_TRUE(log.isOpen()) << log.errorText().toStdString();
    m_dlg.reset();
    m_dlg = std::make_unique<CKelvaroDlg>(nullptr, &log);
    m_dlg->show();
    const std::string song = Tone("song.wav", 2.0);
    AddFiles({QString::fromStdString(song)});
    StartEdit()->setText("00:00:01.000");
    QTest::keyClick(StartEdit(), Qt::Key_Return);
    m_dlg.reset();

    const QStringList expected = {
        "window-shown",
        "file-loaded tab=cutter duration=00:00:02.000 path=" + QString::fromStdString(song),
        "points start=00:00:00.000 end=00:00:02.000",
        "load-ended tab=cutter added=1",
        "points start=00:00:01.000 end=00:00:02.000",
    };
    EXPECT_EQ(ReadLines(logPath), expected);
}

TEST(DialogWatcher, ReportsDialogsOpeningAndClosing) {
    testsupport::TempDir dir;
    const QString logPath = QString::fromStdString(dir.file("events.log"));
    QDialog mainWindow;
    QMessageBox box(QMessageBox::Information, "Zorvani", "first line\nsecond line");
    QDialog progress;
    progress.setObjectName("progress");
    progress.setWindowTitle("Zorvani");
    {
        EventLog log(logPath);
        DialogWatcher watcher(log, &mainWindow);
        mainWindow.show();
        box.show();
        box.hide();
        progress.show();
        progress.hide();
        mainWindow.hide();
    }
    // Shown again after the watcher is gone: nothing more is written.
    box.show();
    box.hide();

    const QStringList expected = {
        "window-shown",
        "dialog-opened kind=message title=Zorvani text=first line second line",
        "dialog-closed kind=message title=Zorvani",
        "dialog-opened kind=progress title=Zorvani",
        "dialog-closed kind=progress title=Zorvani",
    };
    EXPECT_EQ(ReadLines(logPath), expected);
}
