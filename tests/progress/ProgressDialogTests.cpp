/*
 * Tests the conversion progress dialog in two ways. Some tests check its controls before any job.
 * The rest run real cut jobs on generated audio and check what the dialog shows, says and opens.
 * In the DialogRun fixture, StartCut must come before RunModal: StartCut probes and starts the job
 * on the shared AVConvert engine, and RunModal starts the JobMonitor on that engine and blocks in
 * the dialog's modal run until the job ends. Message boxes and opened targets are then read back
 * from the recorders.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "AVConvert.h"
#include "AudioAnalysis.h"
#include "CAVConvertDlg.h"
#include "CLabel.h"
#include "DialogTemplate.h"
#include "JobMonitor.h"
#include "MessageBox.h"
#include "ProgressDialogTemplate.h"
#include "QtAppEnvironment.h"
#include "Resources.h"
#include "ShellOpen.h"
#include "TestSupport.h"

namespace {

// Registered during static initialisation, so the QApplication exists before any test builds a
// widget; gtest takes ownership of the environment.
static auto* const kQtEnv = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);

using testsupport::TempDir;

// Faster than the program's 500 / 300 ms so the tests stay short; the monitor
// does not depend on the interval.
constexpr int kTickMs = 40;

// Label and bar values are returned as plain types so each test compares them directly with
// literals.
std::string FileLabel(const CAVConvertDlg& dlg) {
    return platform::Control<CLabel>(&dlg, progressdlg::kFileLabel)->text().toStdString();
}
std::string TotalLabel(const CAVConvertDlg& dlg) {
    return platform::Control<CLabel>(&dlg, progressdlg::kTotalLabel)->text().toStdString();
}
int BarValue(const CAVConvertDlg& dlg, int id) {
    return platform::Control<QProgressBar>(&dlg, id)->value();
}

// Converting to std::string lets one EXPECT_EQ check the count, order and text of every recorded
// box at once.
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

// A WAV source for the jobs a test stops: its cut is encoded, slow enough to
// catch, where an MP3 at its own settings is copied in an instant.
bool MakeWavToStop(const std::string& path, double seconds) {
    testsupport::ToneSpec spec;
    spec.seconds = seconds;
    return testsupport::MakeTone(path, spec);
}

bool MakeTestTone(const std::string& path, double seconds) {
    testsupport::ToneSpec spec;
    spec.seconds = seconds;
    // The source is encoded as MP3, so the cut at the same settings copies frames, as the lossless
    // message checked later shows.
    spec.extraOutputArgs = {"-c:a", "libmp3lame", "-b:a", "128k"};
    return testsupport::MakeTone(path, spec);
}

// Checks the dialog as it is built, with no job attached.
TEST(ProgressDialog, SetUpAsTheUserSeesIt) {
    CAVConvertDlg dlg;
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
    // These controls exist but start hidden.
    for (int id : {progressdlg::kShutdown, progressdlg::kPause, progressdlg::kShowPreview,
                   progressdlg::kPreviewGroup}) {
        EXPECT_TRUE(platform::FindControl(&dlg, id)->isHidden()) << id;
    }
    // The preview box starts checked even though it is hidden.
    EXPECT_TRUE(platform::Control<QCheckBox>(&dlg, progressdlg::kShowPreview)->isChecked());
}

TEST(ProgressDialog, HiddenShutdownBoxRecordsItsOption) {
    CAVConvertDlg dlg;
    auto* shutdown = platform::Control<QCheckBox>(&dlg, progressdlg::kShutdown);
    // click() works on a hidden box, so the option can be toggled and read back without showing
    // it.
    shutdown->click();
    EXPECT_TRUE(dlg.shutdownWhenDone());
    shutdown->click();
    EXPECT_FALSE(dlg.shutdownWhenDone());
}

// ---------------------------------------------------------------------------
// Real jobs on generated files.

class DialogRun : public ::testing::Test {
protected:
    // Probes the input and starts a cut of it into the output folder, as the
    // cutter does.
    void StartCut(const std::string& input, double start, double end) {
        // Waiting first lets a test start a second job after an earlier one has finished.
        engine.WaitForWorker();
        engine.m_probePath = input;
        // ProbeFile reads m_probePath, so the path is set on the line before.
        engine.ProbeFile();
        engine.Start(CutJob{input, out, start, end});
    }

    // Shows the dialog modally while the monitor follows the job; `onTick`
    // runs on each of the monitor's progress reports. A watchdog stops a job
    // that never ends so that a fault fails the test instead of hanging it.
    void RunModal(const std::function<void(const JobProgress&)>& onTick = {}) {
        // The connection is kept so it can be removed below. Otherwise a later RunModal on the
        // same monitor would still call this lambda, whose onTick reference would no longer exist.
        const auto connection =
            QObject::connect(&monitor, &JobMonitor::progressChanged, [&](const JobProgress& p) {
                if (onTick) onTick(p);
            });
        monitor.Start(&engine, JobKind::Cut, {}, kTickMs);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            ADD_FAILURE() << "the job did not end";
            dlg.StopJob();
        });
        // 60 s is far above any job here; stopping the job lets dlg.Run return.
        watchdog.start(60000);
        // Blocks until the job ends and the dialog closes; owner becomes the parent of the message
        // box.
        dlg.Run(monitor, &owner);
        watchdog.stop();
        QObject::disconnect(connection);
    }

    TempDir dir;
    // This works because dir is declared before out and members are initialised in declaration
    // order; it creates the folder each cut writes into.
    const std::string out = [this] {
        std::filesystem::create_directory(dir.file("out"));
        return dir.file("out");
    }();
    platform::MessageBoxRecorder boxes;
    platform::ShellOpenRecorder shell;
    AVConvert engine;
    JobMonitor monitor;
    QWidget owner;
    CAVConvertDlg dlg;
};

TEST_F(DialogRun, CutEndsWithTheWrittenFileAndOpensItsFolder) {
    const std::string input = dir.file("tone.mp3");
    const std::string output = out + "/tone.mp3";
    // A 4 s tone cut from 1 s to 3 s should decode to about 2 s.
    ASSERT_TRUE(MakeTestTone(input, 4.0));

    StartCut(input, 1.0, 3.0);
    bool shownDuringRun = false;
    // A zero timer fires only once the modal loop runs, so it sees whether the dialog is visible
    // during the job.
    QTimer::singleShot(0, &dlg, [&] { shownDuringRun = dlg.isVisible(); });
    RunModal();

    EXPECT_TRUE(shownDuringRun);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(TotalLabel(dlg), "1 Task Completed / Total 1 Task(s)");
    EXPECT_EQ(BarValue(dlg, progressdlg::kTotalBar), 100);
    EXPECT_EQ(BarValue(dlg, progressdlg::kFileBar), 100);
    EXPECT_EQ(platform::Control<QLabel>(&dlg, progressdlg::kMakingLabel)->text(),
              "Copying frames (lossless)");
    EXPECT_EQ(MessageTexts(boxes),
              std::vector<std::string>{"Congratulations! The clip has been saved as\n" + output +
                                       "\nLossless: the source's frames were copied, not "
                                       "re-encoded."});
    // After a successful cut, the output folder is opened.
    EXPECT_EQ(OpenedTargets(shell), std::vector<std::string>{out});
    EXPECT_EQ(boxes.calls()[0].owner, &owner);
    const auto audio = testsupport::DecodeAudioFile(output);
    ASSERT_TRUE(audio.ok) << audio.error;
    EXPECT_NEAR(audio.seconds(), 2.0, 0.1);
}

TEST_F(DialogRun, FailedCutNamesTheFileAndOpensTheHowToPage) {
    // The file is probed as audio, then breaks before the cut opens it.
    const std::string input = dir.file("song.mp3");
    ASSERT_TRUE(MakeTestTone(input, 1.0));
    engine.m_probePath = input;
    ASSERT_EQ(engine.ProbeFile(), 0);
    // Overwriting the file with text after the probe makes the cut fail.
    std::ofstream(input, std::ios::trunc) << "no longer audio";
    StartCut(input, 0.0, 0.5);
    RunModal();

    ASSERT_EQ(boxes.calls().size(), 1u);
    const std::string text = boxes.calls()[0].text.toStdString();
    // rfind with position 0 checks a prefix: the error detail after the path varies.
    EXPECT_EQ(text.rfind("The cut failed.\n" + input + ": ", 0), 0u) << text;
    EXPECT_EQ(text.find("website"), std::string::npos) << text;
    // On failure the how-to page is opened, though the text does not mention it.
    EXPECT_EQ(OpenedTargets(shell), std::vector<std::string>{HowToPageUrl().toStdString()});
}

enum class StopBy { StopButton, CloseBox };

class StopTest : public DialogRun, public ::testing::WithParamInterface<StopBy> {};

// Stop waits for the worker without blocking the event loop; the dialog says
// where it stops meanwhile, then tells what was kept.
TEST_P(StopTest, StopTellsWhatWasKept) {
    const std::string input = dir.file("long.wav");
    const std::string output = out + "/long.mp3";
    // A WAV source is used so its cut is encoded, which is slow enough to stop at 1%.
    ASSERT_TRUE(MakeWavToStop(input, 60.0));

    StartCut(input, 0.0, 60.0);
    bool keysLeftItOpen = false;
    bool stopped = false;
    RunModal([&](const JobProgress& p) {
        // Acts once, and only after the job reports at least 1%, so the stop hits a running
        // encode.
        if (stopped || p.percent < 1) return;
        // Escape and Enter, to the focused button and to the dialog, do nothing.
        for (QWidget* target : {static_cast<QWidget*>(&dlg), QApplication::focusWidget()}) {
            // Nothing may have focus, so a null focus widget is skipped.
            if (target == nullptr) continue;
            for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                QCoreApplication::sendEvent(target, &press);
                QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
                QCoreApplication::sendEvent(target, &release);
            }
        }
        // True only if the keys neither closed the dialog nor asked the engine to stop.
        keysLeftItOpen = dlg.isVisible() && !engine.m_stopRequested;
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
    EXPECT_FALSE(monitor.running());
    EXPECT_FALSE(engine.IsWorkerRunning());
    EXPECT_TRUE(shell.targets().empty());
    ASSERT_EQ(boxes.calls().size(), 1u);
    const std::string text = boxes.calls()[0].text.toStdString();
    // The WAV cut writes long.mp3; the text ends with details that vary.
    EXPECT_EQ(text.rfind("The cut was stopped. Kept: " + output + " (", 0), 0u) << text;
    // What was written before the stop is a playable file.
    const auto audio = testsupport::DecodeAudioFile(output);
    ASSERT_TRUE(audio.ok) << audio.error;
    // Stopped early, so the kept file is shorter than the 60 s requested.
    EXPECT_LT(audio.seconds(), 60.0);
}

INSTANTIATE_TEST_SUITE_P(Ways, StopTest, ::testing::Values(StopBy::StopButton, StopBy::CloseBox),
                         [](const ::testing::TestParamInfo<StopBy>& info) {
                             // Gives each instance a readable name in place of a number.
                             return info.param == StopBy::StopButton ? "StopButton" : "CloseBox";
                         });

TEST_F(DialogRun, NextJobAfterAStopRunsNormally) {
    const std::string input = dir.file("tone.wav");
    ASSERT_TRUE(MakeWavToStop(input, 30.0));

    StartCut(input, 0.0, 30.0);
    RunModal([&](const JobProgress& p) {
        // p.stopping keeps StopJob from being called again on the reports that follow the first
        // stop.
        if (p.percent >= 1 && !p.stopping) dlg.StopJob();
    });
    // Cleared so the check below sees only the second run's box.
    boxes.clear();

    // The stopped cut kept tone.mp3: the second is written beside it.
    StartCut(input, 2.0, 3.0);
    RunModal();
    // tone.mp3 already exists, so the second cut gets suffix 0.
    EXPECT_EQ(MessageTexts(boxes),
              std::vector<std::string>{"Congratulations! The clip has been saved as\n" + out +
                                       "/tone(0).mp3"});
    const auto audio = testsupport::DecodeAudioFile(out + "/tone(0).mp3");
    ASSERT_TRUE(audio.ok) << audio.error;
    // A cut from 2 s to 3 s lasts about 1 s.
    EXPECT_NEAR(audio.seconds(), 1.0, 0.1);
}

}  // namespace
