#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "AudioAnalysis.h"
#include "CAVConvertDlg.h"
#include "CLabel.h"
#include "DialogTemplate.h"
#include "FakeRunMonitorHost.h"
#include "MessageBox.h"
#include "ProgressDialogTemplate.h"
#include "QtAppEnvironment.h"
#include "Resources.h"
#include "ShellOpen.h"
#include "TestSupport.h"

namespace {

static auto* const kQtEnv = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);

using testsupport::TempDir;

constexpr const char* kSuccess = "Congratulations! file has completed!";
constexpr const char* kFailure = "file failed! please visit our officail website for details!";
// Faster than the program's 500 / 300 ms so the tests stay short; the monitor
// does not depend on the interval.
constexpr int kTickMs = 40;

std::string FileLabel(const CAVConvertDlg& dlg) {
    return platform::Control<CLabel>(&dlg, progressdlg::kFileLabel)->text().toStdString();
}
std::string TotalLabel(const CAVConvertDlg& dlg) {
    return platform::Control<CLabel>(&dlg, progressdlg::kTotalLabel)->text().toStdString();
}
int BarValue(const CAVConvertDlg& dlg, int id) {
    return platform::Control<QProgressBar>(&dlg, id)->value();
}

std::vector<std::string> MessageTexts(const platform::MessageBoxRecorder& boxes) {
    std::vector<std::string> texts;
    for (const auto& call : boxes.calls()) texts.push_back(call.text.toStdString());
    return texts;
}
std::vector<std::string> OpenedTargets(const platform::ShellOpenRecorder& shell) {
    std::vector<std::string> targets;
    for (const auto& target : shell.targets()) targets.push_back(target.toStdString());
    return targets;
}

bool MakeTestTone(const std::string& path, double seconds, double frequency = 440.0) {
    testsupport::ToneSpec spec;
    spec.seconds = seconds;
    spec.frequency = frequency;
    spec.extraOutputArgs = {"-c:a", "libmp3lame", "-b:a", "128k"};
    return testsupport::MakeTone(path, spec);
}

// A WAV source for the jobs a test stops: its cut is encoded, slow enough to
// catch, where an MP3 at its own settings is copied in an instant.
bool MakeWavToStop(const std::string& path, double seconds) {
    testsupport::ToneSpec spec;
    spec.seconds = seconds;
    return testsupport::MakeTone(path, spec);
}

// Starts a cut into `folder` the way the cutter does, after a probe.
void StartCut(FakeRunMonitorHost& host, const std::string& input, const std::string& folder,
              double start, double end) {
    AVConvert& e = *host.engine;
    e.WaitForWorker();
    host.tab = 0;
    host.source = input;
    host.completed = 0;
    e.m_probePath = input;
    e.ProbeFile();
    e.Start(CutJob{input, folder, start, end});
}

// Starts a join of the host's checked rows the way the joiner does (each
// input counted as 0..seconds).
void StartJoin(FakeRunMonitorHost& host, const std::string& folder, double secondsPerRow) {
    AVConvert& e = *host.engine;
    e.WaitForWorker();
    host.tab = 1;
    host.completed = 0;
    const int n = int(host.rows.size());
    host.jobRows.assign(9999, -1);
    JoinJob job;
    job.outputFolder = folder;
    job.rows.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        if (!host.rows[size_t(i)].checked) continue;
        host.jobRows[size_t(i)] = i;
        job.rows[size_t(i)] = {host.rows[size_t(i)].cells[0], 0.0, secondsPerRow};
    }
    e.Start(job);
}

// Runs the dialog modally with timer 1 ticking into the run monitor, like the
// main window does; `onTick` runs after every tick. A watchdog stops a job
// that never ends so that a fault fails the test instead of hanging it.
void RunModal(FakeRunMonitorHost& host, CAVConvertDlg& dlg,
              const std::function<void()>& onTick = {}) {
    QObject::connect(&host.runTimer, &QTimer::timeout, &dlg, [&] {
        dlg.RunMonitorTick();
        if (onTick) onTick();
    });
    host.runTimer.start(kTickMs);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &dlg, [&] {
        ADD_FAILURE() << "the job did not end";
        dlg.StopJob();
    });
    watchdog.start(60000);
    dlg.DoModal(&host.owner);
    watchdog.stop();
    QObject::disconnect(&host.runTimer, nullptr, &dlg, nullptr);
    host.engine->WaitForWorker();
}

// ---------------------------------------------------------------------------
// Labels and bars from the progress fields, without a worker.

struct RefreshCase {
    const char* name;
    int tab;
    std::string source;
    int rows;
    int32_t currentIndex;
    int32_t percent;
    int32_t selectedCount;
    int32_t completed;
    std::string fileLabel;
    std::string totalLabel;
    int totalBar;
    int fileBar;
};

class RefreshTest : public ::testing::TestWithParam<RefreshCase> {};

TEST_P(RefreshTest, LabelsAndBarsFollowTheProgressFields) {
    const RefreshCase& c = GetParam();
    FakeRunMonitorHost host;
    host.tab = c.tab;
    host.source = c.source;
    for (int i = 0; i < c.rows; ++i) {
        FakeRunMonitorHost::Row row;
        row.cells[0] = "/music/row" + std::to_string(i) + ".mp3";
        host.rows.push_back(row);
    }
    host.jobRows.assign(size_t(c.rows), -1);
    host.completed = c.completed;
    AVConvert& e = *host.engine;
    e.m_fileCount = c.tab == 1 ? c.rows : 1;
    e.m_currentIndex = c.currentIndex;
    e.m_percent = c.percent;
    e.m_selectedCount = c.selectedCount;
    e.m_stopRequested = false;

    CAVConvertDlg dlg(&host);
    dlg.RunMonitorTick();

    EXPECT_EQ(FileLabel(dlg), c.fileLabel);
    EXPECT_EQ(TotalLabel(dlg), c.totalLabel);
    EXPECT_EQ(BarValue(dlg, progressdlg::kTotalBar), c.totalBar);
    EXPECT_EQ(BarValue(dlg, progressdlg::kFileBar), c.fileBar);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefreshTest,
    ::testing::Values(
        // A cut counts as one task whatever the workflow left in the total.
        RefreshCase{"CutNameAfterLastSeparator", 0, "/music/song.mp3", 0, 0, 42, 0, 0,
                    "song.mp3   42% has completed", "0 Task Completed / Total 1 Task(s)", 0, 42},
        RefreshCase{"PathWithoutSeparatorShownWhole", 0, "song.mp3", 0, 0, 7, 0, 0,
                    "song.mp3   7% has completed", "0 Task Completed / Total 1 Task(s)", 0, 7},
        RefreshCase{"BackslashPath", 0, "C:\\clips\\a.wav", 0, 0, 3, 0, 0,
                    "a.wav   3% has completed", "0 Task Completed / Total 1 Task(s)", 0, 3},
        // Before the join worker starts its first entry there is no row name.
        RefreshCase{"JoinBeforeFirstEntry", 1, "", 3, -1, 0, 2, 0, "   0% has completed",
                    "0 Task Completed / Total 2 Task(s)", 0, 0},
        RefreshCase{"JoinSecondRow", 1, "", 3, 1, 55, 3, 1, "row1.mp3   55% has completed",
                    "1 Task Completed / Total 3 Task(s)", 33, 55},
        RefreshCase{"PercentOver100LeavesBar", 0, "/a/b.mp3", 0, 0, 250, 0, 0,
                    "b.mp3   250% has completed", "0 Task Completed / Total 1 Task(s)", 0, 0},
        // A total of 0 is never divided by.
        RefreshCase{"ZeroTotalOnJoinerTab", 1, "", 2, 0, 10, 0, 0, "row0.mp3   10% has completed",
                    "0 Task Completed / Total 0 Task(s)", 0, 10}),
    [](const ::testing::TestParamInfo<RefreshCase>& info) { return info.param.name; });

TEST(ProgressDialog, NegativePercentKeepsThePreviousLabelAndBar) {
    FakeRunMonitorHost host;
    host.source = "/music/song.mp3";
    AVConvert& e = *host.engine;
    e.m_fileCount = 1;
    e.m_currentIndex = 0;
    e.m_percent = 30;
    CAVConvertDlg dlg(&host);
    dlg.RunMonitorTick();
    e.m_percent = -1;
    dlg.RunMonitorTick();
    EXPECT_EQ(FileLabel(dlg), "song.mp3   30% has completed");
    EXPECT_EQ(BarValue(dlg, progressdlg::kFileBar), 30);
}

TEST(ProgressDialog, SetUpAsTheUserSeesIt) {
    FakeRunMonitorHost host;
    CAVConvertDlg dlg(&host);
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Zorvani");
    auto* stop = platform::Control<QPushButton>(&dlg, progressdlg::kStop);
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->text().toStdString(), "Stop");
    EXPECT_EQ(stop->toolTip().toStdString(), "Stop");
    EXPECT_EQ(platform::FindControl(&dlg, progressdlg::kFileCaption)->property("text").toString(),
              "Current File:");
    EXPECT_EQ(platform::FindControl(&dlg, progressdlg::kTotalCaption)->property("text").toString(),
              "Total Task(s):");
    EXPECT_EQ(FileLabel(dlg), "Converting...");
    EXPECT_EQ(TotalLabel(dlg), "Converting...");
    for (int id : {progressdlg::kFileBar, progressdlg::kTotalBar}) {
        auto* bar = platform::Control<QProgressBar>(&dlg, id);
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 100);
    }
    for (int id : {progressdlg::kShutdown, progressdlg::kPause, progressdlg::kShowPreview,
                   progressdlg::kPreviewGroup}) {
        EXPECT_TRUE(platform::FindControl(&dlg, id)->isHidden()) << id;
    }
    EXPECT_TRUE(platform::Control<QCheckBox>(&dlg, progressdlg::kShowPreview)->isChecked());
}

TEST(ProgressDialog, HiddenBoxesRecordTheirOptions) {
    FakeRunMonitorHost host;
    CAVConvertDlg dlg(&host);
    auto* preview = platform::Control<QCheckBox>(&dlg, progressdlg::kShowPreview);
    auto* shutdown = platform::Control<QCheckBox>(&dlg, progressdlg::kShutdown);
    preview->setEnabled(true);
    preview->click();  // now unchecked
    EXPECT_TRUE(host.engine->m_hidePreview);
    preview->click();
    EXPECT_FALSE(host.engine->m_hidePreview);
    shutdown->click();
    EXPECT_TRUE(host.shutdownWhenDone);
    shutdown->click();
    EXPECT_FALSE(host.shutdownWhenDone);
}

// ---------------------------------------------------------------------------
// Real jobs on generated files.

// The dialog over a fake host whose output folder is a fresh folder, with the
// message boxes and the shell opens recorded.
template <class Base = ::testing::Test>
class JobOnDisk : public Base {
protected:
    JobOnDisk() { host.folder = dir.path().string(); }

    TempDir dir;
    platform::MessageBoxRecorder boxes;
    platform::ShellOpenRecorder shell;
    FakeRunMonitorHost host;
    CAVConvertDlg dlg{&host};
};

using RunMonitor = JobOnDisk<>;

TEST_F(RunMonitor, CutEndsWithSuccessMessageAndOpensTheFolder) {
    const std::string input = dir.file("tone.mp3");
    ASSERT_TRUE(MakeTestTone(input, 4.0));

    StartCut(host, input, dir.path().string(), 1.0, 3.0);
    std::vector<std::string> totals;
    bool shownDuringRun = false;
    QTimer::singleShot(0, &dlg, [&] { shownDuringRun = dlg.isVisible(); });
    RunModal(host, dlg, [&] { totals.push_back(TotalLabel(dlg)); });

    EXPECT_TRUE(shownDuringRun);
    EXPECT_FALSE(dlg.isVisible());
    ASSERT_FALSE(totals.empty());
    for (const auto& total : totals) EXPECT_EQ(total, "0 Task Completed / Total 1 Task(s)");
    EXPECT_EQ(BarValue(dlg, progressdlg::kTotalBar), 0);
    EXPECT_EQ(MessageTexts(boxes), std::vector<std::string>{kSuccess});
    EXPECT_EQ(OpenedTargets(shell), std::vector<std::string>{host.folder});
    EXPECT_EQ(boxes.calls()[0].owner, &host.owner);
    const auto audio = testsupport::DecodeAudioFile(host.engine->m_outputPaths[0]);
    ASSERT_TRUE(audio.ok) << audio.error;
    EXPECT_NEAR(audio.seconds(), 2.0, 0.1);

    // Ticks still queued after the end report nothing more.
    dlg.RunMonitorTick();
    dlg.RunMonitorTick();
    EXPECT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(shell.targets().size(), 1u);
}

TEST_F(RunMonitor, FailedCutShowsFailureAndOpensTheHowToPage) {
    // A source name without "." gives the job an empty output path.
    const std::string input = dir.file("noextension");
    ASSERT_TRUE(MakeTestTone(input + ".mp3", 1.0));
    std::filesystem::rename(input + ".mp3", input);
    StartCut(host, input, dir.path().string(), 0.0, 0.5);
    RunModal(host, dlg);

    EXPECT_EQ(MessageTexts(boxes), std::vector<std::string>{kFailure});
    EXPECT_EQ(OpenedTargets(shell), std::vector<std::string>{HowToPageUrl().toStdString()});
}

struct JoinCase {
    const char* name;
    std::vector<bool> checked;
    std::vector<bool> broken;
    std::string message;
};

class JoinMonitorTest : public ::testing::TestWithParam<JoinCase> {};

// The join's end message covers the whole join, not just its first entry.
TEST_P(JoinMonitorTest, RowsAndEndMessageTellTheResult) {
    const JoinCase& c = GetParam();
    TempDir dir;
    platform::ShellOpenRecorder shell;
    FakeRunMonitorHost host;
    // What the list showed while the end message was up.
    std::vector<std::string> messages;
    std::vector<FakeRunMonitorHost::Row> rowsAtMessage;
    platform::SetMessageBoxHandler([&](const platform::MessageBoxCall& call) {
        messages.push_back(call.text.toStdString());
        rowsAtMessage = host.rows;
        return platform::kIdOk;
    });
    struct RestoreHandler {
        ~RestoreHandler() { platform::SetMessageBoxHandler({}); }
    } restore;
    host.folder = dir.file("out");
    std::filesystem::create_directory(host.folder);
    for (size_t i = 0; i < c.checked.size(); ++i) {
        const std::string path = dir.file("row" + std::to_string(i) + ".mp3");
        if (c.broken[i]) {
            std::FILE* f = std::fopen(path.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fputs("not audio at all", f);
            std::fclose(f);
        } else {
            ASSERT_TRUE(MakeTestTone(path, 1.0, 300.0 + 200.0 * double(i)));
        }
        FakeRunMonitorHost::Row row;
        row.cells = {path, "00:00:00.000", "00:00:01.000", "00:00:01.000", "Ready"};
        row.checked = c.checked[i];
        host.rows.push_back(row);
    }
    CAVConvertDlg dlg(&host);
    StartJoin(host, host.folder, 1.0);
    RunModal(host, dlg);

    int firstChecked = -1;
    int goodChecked = 0;
    for (size_t i = 0; i < c.checked.size(); ++i) {
        const auto& row = host.rows[i];
        if (!c.checked[i]) {
            EXPECT_EQ(row.cells[4], "Ready") << "row " << i;
            EXPECT_FALSE(row.checked);
            continue;
        }
        if (firstChecked < 0) firstChecked = int(i);
        if (c.broken[i]) {
            EXPECT_EQ(row.cells[4], "Failure") << "row " << i;
            EXPECT_TRUE(row.checked) << "row " << i;
        } else {
            ++goodChecked;
            EXPECT_EQ(row.cells[4], "Completed") << "row " << i;
            EXPECT_FALSE(row.checked) << "row " << i;
        }
    }
    EXPECT_EQ(messages, std::vector<std::string>{c.message});
    ASSERT_EQ(rowsAtMessage.size(), host.rows.size());
    for (size_t i = 0; i < host.rows.size(); ++i) {
        EXPECT_EQ(rowsAtMessage[i].cells[4], host.rows[i].cells[4]) << "row " << i;
        EXPECT_EQ(rowsAtMessage[i].checked, host.rows[i].checked) << "row " << i;
    }
    const std::string expectedTarget =
        c.message == kSuccess ? host.folder : HowToPageUrl().toStdString();
    EXPECT_EQ(OpenedTargets(shell), std::vector<std::string>{expectedTarget});

    // The one output is named after the first checked row and holds every
    // good checked file.
    const auto audio =
        testsupport::DecodeAudioFile(host.folder + "/row" + std::to_string(firstChecked) + ".mp3");
    if (c.message == kSuccess || audio.ok) {
        ASSERT_TRUE(audio.ok) << audio.error;
        EXPECT_NEAR(audio.seconds(), double(goodChecked), 0.2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JoinMonitorTest,
    ::testing::Values(
        JoinCase{"AllCheckedGood", {true, true}, {false, false}, kSuccess},
        // The first row takes no part; the join still succeeded.
        JoinCase{"FirstRowUnchecked",
                 {false, true, false, true},
                 {false, false, false, false},
                 kSuccess},
        // The first row completed, a later one failed: the join failed.
        JoinCase{"LaterCheckedRowBroken", {true, true, true}, {false, true, false}, kFailure}),
    [](const ::testing::TestParamInfo<JoinCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Stopping, and the keys that must not stop.

enum class StopBy { StopButton, CloseBox };

class StopTest : public JobOnDisk<::testing::TestWithParam<StopBy>> {};

TEST_P(StopTest, StopsTheJobWithoutAnyMessage) {
    const std::string input = dir.file("long.wav");
    ASSERT_TRUE(MakeWavToStop(input, 60.0));

    StartCut(host, input, dir.path().string(), 0.0, 60.0);
    bool keysLeftItOpen = false;
    bool stopped = false;
    RunModal(host, dlg, [&] {
        if (stopped || host.engine->m_percent < 1) return;
        // Escape and Enter, to the focused button and to the dialog, do nothing.
        for (QWidget* target : {static_cast<QWidget*>(&dlg), QApplication::focusWidget()}) {
            if (target == nullptr) continue;
            for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                QCoreApplication::sendEvent(target, &press);
                QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
                QCoreApplication::sendEvent(target, &release);
            }
        }
        keysLeftItOpen = dlg.isVisible() && !host.engine->m_stopRequested;
        stopped = true;
        if (GetParam() == StopBy::StopButton) {
            platform::Control<QPushButton>(&dlg, progressdlg::kStop)->click();
        } else {
            dlg.close();
        }
    });

    EXPECT_TRUE(stopped);
    EXPECT_TRUE(keysLeftItOpen);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(host.runTimer.isActive());
    EXPECT_TRUE(host.engine->m_stopRequested);
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_TRUE(shell.targets().empty());
    // What was written before the stop is a playable file.
    const auto audio = testsupport::DecodeAudioFile(host.engine->m_outputPaths[0]);
    ASSERT_TRUE(audio.ok) << audio.error;
    EXPECT_LT(audio.seconds(), 60.0);
}

INSTANTIATE_TEST_SUITE_P(Ways, StopTest, ::testing::Values(StopBy::StopButton, StopBy::CloseBox),
                         [](const ::testing::TestParamInfo<StopBy>& info) {
                             return info.param == StopBy::StopButton ? "StopButton" : "CloseBox";
                         });

TEST_F(RunMonitor, NextJobAfterAStopRunsNormally) {
    const std::string input = dir.file("tone.wav");
    ASSERT_TRUE(MakeWavToStop(input, 30.0));

    // Each job's start and end are told once, however often it is stopped.
    int started = 0;
    std::vector<std::pair<std::string, std::string>> ended;
    QObject::connect(&dlg, &CAVConvertDlg::JobStarted, [&] { ++started; });
    QObject::connect(&dlg, &CAVConvertDlg::JobEnded,
                     [&](const QString& result, const QString& path) {
                         ended.emplace_back(result.toStdString(), path.toStdString());
                     });

    StartCut(host, input, dir.path().string(), 0.0, 30.0);
    RunModal(host, dlg, [&] {
        if (host.engine->m_percent >= 1) dlg.StopJob();
    });
    EXPECT_TRUE(boxes.calls().empty());

    StartCut(host, input, dir.path().string(), 2.0, 3.0);
    RunModal(host, dlg);
    EXPECT_EQ(MessageTexts(boxes), std::vector<std::string>{kSuccess});
    EXPECT_EQ(started, 2);
    const std::vector<std::pair<std::string, std::string>> expectedEnds{
        {"stopped", ""}, {"completed", host.engine->m_outputPaths[0]}};
    EXPECT_EQ(ended, expectedEnds);
    const auto audio = testsupport::DecodeAudioFile(host.engine->m_outputPaths[0]);
    ASSERT_TRUE(audio.ok) << audio.error;
    EXPECT_NEAR(audio.seconds(), 1.0, 0.1);
}

}  // namespace
