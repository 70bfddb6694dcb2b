// Cutting and joining from the main window down to the file on disk: the real
// engine on generated files, the real progress dialog, and the platform's test
// handlers answering the choosers and recording messages and shell calls. The
// refusals before a job starts (no source, bad folder, too few rows) are
// covered with the window's own tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "AVConvert.h"
#include "AudioAnalysis.h"
#include "CAVConvertDlg.h"
#include "CBitmapSlider.h"
#include "CCheckListCtrl.h"
#include "CLabel.h"
#include "DialogTemplate.h"
#include "FileChoosers.h"
#include "GlobalEngine.h"
#include "KelvaroDlg.h"
#include "KelvaroIds.h"
#include "MessageBox.h"
#include "OutputChoiceBox.h"
#include "OutputSettings.h"
#include "ProgressDialogTemplate.h"
#include "Resources.h"
#include "ShellOpen.h"
#include "TestSupport.h"
#include "TimeCode.h"
#include "WindowTestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

// The success message of a cut of these MP3 fixtures, which copies their frames.
std::string CutSuccess(const std::string& path) {
    return "Congratulations! The clip has been saved as\n" + path +
           "\nLossless: the source's frames were copied, not re-encoded.";
}
std::string JoinSuccess(const std::string& path) {
    return "Congratulations! The joined file has been saved as\n" + path;
}
// A join that keeps the files' own settings says how it was made.
bool IsSameAsTheFilesSuccess(const std::vector<std::string>& messages, const std::string& path) {
    if (messages.size() != 1) return false;
    const std::string& text = messages[0];
    // Copied whole, or copied where the files' frames line up with the
    // joined file's and encoded elsewhere.
    for (const std::string& making :
         {std::string("\nLossless: the files' frames were copied, not re-encoded."),
          std::string("\nFrames copied, ")}) {
        if (text.rfind(JoinSuccess(path) + making, 0) == 0) return true;
    }
    return false;
}

bool MakeMp3Tone(const std::string& path, double seconds, double frequency, int channels = 2) {
    testsupport::ToneSpec spec;
    spec.seconds = seconds;
    spec.frequency = frequency;
    spec.channels = channels;
    spec.extraOutputArgs = {"-c:a", "libmp3lame", "-b:a", "128k", "-f", "mp3"};
    return testsupport::MakeTone(path, spec);
}

std::vector<std::string> Texts(const platform::MessageBoxRecorder& boxes) {
    std::vector<std::string> texts;
    for (const auto& call : boxes.calls()) texts.push_back(call.text.toStdString());
    return texts;
}

std::vector<std::string> Targets(const platform::ShellOpenRecorder& shell) {
    std::vector<std::string> targets;
    for (const auto& target : shell.targets()) targets.push_back(target.toStdString());
    return targets;
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// What the test saw of the progress dialog while a command ran.
struct RunWatch {
    bool dialogShown = false;
    std::vector<std::string> totalLabels;
};

class WorkflowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        m_outFolder = m_dir.file("out");
        fs::create_directory(m_outFolder);
        SetOutputFolder(m_outFolder);
    }
    void TearDown() override {
        if (g_engine != nullptr) g_engine->WaitForWorker();
        WindowTest::TearDown();
    }

    CKelvaroDlg& window() { return *m_dlg; }
    CAVConvertDlg& progress() { return m_dlg->progressDialog(); }

    void SetOutputFolder(const std::string& folder) {
        platform::Control<QComboBox>(m_dlg.get(), kelvaro::kOutputFolder)
            ->setEditText(QString::fromStdString(folder));
    }

    // Types both times and commits each with Enter.
    void SetPoints(const char* start, const char* end) {
        for (const auto& [id, text] :
             {std::pair{kelvaro::kStartEdit, start}, {kelvaro::kEndEdit, end}}) {
            auto* edit = platform::Control<QLineEdit>(m_dlg.get(), id);
            edit->setText(text);
            QTest::keyClick(edit, Qt::Key_Return);
        }
    }
    QString RowStatus(int row) { return List().topLevelItem(row)->text(4); }

    void Add(const std::vector<std::string>& paths) {
        QStringList list;
        for (const auto& path : paths) list << QString::fromStdString(path);
        AddFiles(list);
    }

    CCheckListCtrl& List() {
        return *platform::Control<CCheckListCtrl>(m_dlg.get(), kelvaro::kJoinList);
    }

    std::vector<std::string> Messages() const { return Texts(*m_messages); }
    std::vector<std::string> Opened() const { return Targets(*m_shell); }

    // Runs a command that may start a job, looking at the progress dialog
    // every 20 ms; `whileShown` runs on each look while the dialog is on
    // screen. A job that never ends is stopped so that the test fails instead
    // of hanging.
    RunWatch Run(const std::function<void()>& command,
                 const std::function<void()>& whileShown = {}) {
        RunWatch watch;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (!progress().isVisible()) return;
            watch.dialogShown = true;
            watch.totalLabels.push_back(
                platform::Control<CLabel>(&progress(), progressdlg::kTotalLabel)
                    ->text()
                    .toStdString());
            if (whileShown) whileShown();
        });
        look.start(20);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            ADD_FAILURE() << "the job did not end";
            progress().StopJob();
        });
        watchdog.start(90000);
        command();
        look.stop();
        watchdog.stop();
        if (g_engine != nullptr) g_engine->WaitForWorker();
        return watch;
    }

    std::string m_outFolder;
};

// ---------------------------------------------------------------------------
// Cutter

TEST_F(WorkflowTest, CutWritesTheRangeBetweenThePoints) {
    const std::string source = m_dir.file("tone.mp3");
    ASSERT_TRUE(MakeMp3Tone(source, 30.0, 440.0));
    Add({source});
    SetPoints("00:00:05.000", "00:00:15.000");

    const RunWatch watch = Run([&] { window().OnConvert(); });

    EXPECT_TRUE(watch.dialogShown);
    EXPECT_FALSE(progress().isVisible());
    // Until the first tick the dialog shows its template text; the one task
    // counts as completed once its file is written.
    for (const auto& label : watch.totalLabels) {
        if (label != "Converting...") {
            EXPECT_TRUE(label == "0 Task Completed / Total 1 Task(s)" ||
                        label == "1 Task Completed / Total 1 Task(s)")
                << label;
        }
    }
    EXPECT_EQ(
        platform::Control<CLabel>(&progress(), progressdlg::kTotalLabel)->text().toStdString(),
        "1 Task Completed / Total 1 Task(s)");
    EXPECT_EQ(Messages(), std::vector<std::string>{CutSuccess(m_outFolder + "/tone.mp3")});
    EXPECT_EQ(Opened(), std::vector<std::string>{m_outFolder});
    EXPECT_EQ(FilesIn(m_outFolder), std::vector<std::string>{"tone.mp3"});
    const auto audio = testsupport::DecodeAudioFile(m_outFolder + "/tone.mp3");
    ASSERT_TRUE(audio.ok) << audio.error;
    EXPECT_NEAR(audio.seconds(), 10.0, 0.1);
    EXPECT_NEAR(testsupport::EstimateFrequency(audio, 1.0, 8.0), 440.0, 5.0);
    // Convert keeps the points.
    EXPECT_EQ(Text(kelvaro::kStartEdit), "00:00:05.000");
    EXPECT_EQ(Text(kelvaro::kEndEdit), "00:00:15.000");
}

// Files are recognised by what they hold: a name without an extension is
// cut into name.mp3, and an existing name is never overwritten.
TEST_F(WorkflowTest, SourceNameWithoutExtensionIsCutToNameMp3) {
    const std::string source = m_dir.file("tone");
    ASSERT_TRUE(MakeMp3Tone(source, 2.0, 440.0));
    std::ofstream(m_outFolder + "/tone.mp3") << "kept as it is";
    Add({source});
    SetPoints("00:00:00.000", "00:00:01.000");

    const RunWatch watch = Run([&] { window().OnConvert(); });

    EXPECT_TRUE(watch.dialogShown);
    EXPECT_EQ(Messages(), std::vector<std::string>{CutSuccess(m_outFolder + "/tone(0).mp3")});
    EXPECT_EQ(FilesIn(m_outFolder), (std::vector<std::string>{"tone(0).mp3", "tone.mp3"}));
    const auto audio = testsupport::DecodeAudioFile(m_outFolder + "/tone(0).mp3");
    ASSERT_TRUE(audio.ok) << audio.error;
    EXPECT_NEAR(audio.seconds(), 1.0, 0.1);
}

// An empty or reversed range, a range past the end of the file, or no file at
// all: Convert says what is wrong and writes nothing.
TEST_F(WorkflowTest, ConvertRefusesAnEmptyRangeAndWritesNothing) {
    Add({Tone("tone.wav", 4.0)});
    const struct {
        const char* start;
        const char* end;
        const char* message;
    } cases[] = {
        {"00:00:03.000", "00:00:01.000",
         "The clip is empty: the end point (00:00:01.000) must come after the start point "
         "(00:00:03.000)."},
        {"00:00:02.000", "00:00:02.000",
         "The clip is empty: the end point (00:00:02.000) must come after the start point "
         "(00:00:02.000)."},
        {"00:00:05.000", "00:00:09.000",
         "The clip is empty: the start point (00:00:05.000) lies at or past the end of the file "
         "(00:00:04.000)."},
        {"abc", "00:00:01.000",
         "Start Point: \"abc\" is not a time: a time is written hh:mm:ss, m:ss or ss, each with "
         "up to three decimals (for example 01:02:03.450, 2:30 or 20.5)."},
    };
    for (const auto& c : cases) {
        m_messages->clear();
        SetPoints(c.start, c.end);
        const RunWatch watch = Run([&] { window().OnConvert(); });
        EXPECT_FALSE(watch.dialogShown) << c.start;
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    }
    // Remove takes the file out of the cutter: nothing left to convert.
    window().OnRemove();
    m_messages->clear();
    Run([&] { window().OnConvert(); });
    EXPECT_EQ(Messages(), std::vector<std::string>{"Add file first!"});
    EXPECT_TRUE(FilesIn(m_outFolder).empty());
}

enum class StopWay { StopButton, CloseBox };

class StopCutTest : public WorkflowTest, public ::testing::WithParamInterface<StopWay> {};

// The stop message names the file kept and its length, which is what the
// file holds.
TEST_P(StopCutTest, StopSaysWhatWasKept) {
    // A WAV source: its cut is encoded, slow enough to stop, where an MP3 at
    // its own settings is copied in an instant.
    const std::string source = m_dir.file("long.wav");
    testsupport::ToneSpec spec;
    spec.seconds = 120.0;
    spec.channels = 1;
    ASSERT_TRUE(testsupport::MakeTone(source, spec));
    Add({source});
    SetPoints("00:00:00.000", "00:02:00.000");

    bool keysLeftItRunning = false;
    bool stopped = false;
    const RunWatch watch = Run(
        [&] { window().OnConvert(); },
        [&] {
            if (stopped || g_engine->m_percent < 1) return;
            stopped = true;
            // Escape and Enter neither close the dialog
            // nor press Stop.
            for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
                for (QWidget* target : {static_cast<QWidget*>(&progress()),
                                        platform::FindControl(&progress(), progressdlg::kStop)}) {
                    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                    QCoreApplication::sendEvent(target, &press);
                }
            }
            // Nor does closing the main window while the job runs.
            window().close();
            keysLeftItRunning =
                progress().isVisible() && window().isVisible() && !g_engine->m_stopRequested;
            if (GetParam() == StopWay::StopButton) {
                platform::Control<QPushButton>(&progress(), progressdlg::kStop)->click();
            } else {
                progress().close();
            }
        });

    EXPECT_TRUE(watch.dialogShown);
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(keysLeftItRunning);
    EXPECT_FALSE(progress().isVisible());
    EXPECT_FALSE(window().jobMonitor().running());
    EXPECT_TRUE(m_shell->targets().empty());
    const std::string kept = m_outFolder + "/long.mp3";
    const auto audio = testsupport::DecodeAudioFile(kept);
    ASSERT_TRUE(audio.ok) << audio.error;
    EXPECT_GT(audio.seconds(), 0.0);
    EXPECT_LT(audio.seconds(), 120.0);
    ASSERT_EQ(Messages().size(), 1u);
    const std::string prefix = "The cut was stopped. Kept: " + kept + " (";
    const std::string message = Messages()[0];
    ASSERT_EQ(message.rfind(prefix, 0), 0u) << message;
    const std::optional<int32_t> toldMs = ParseTimeCodeStrict(message.substr(prefix.size(), 12));
    ASSERT_TRUE(toldMs.has_value()) << message;
    EXPECT_NEAR(*toldMs / 1000.0, audio.seconds(), 0.1);
    EXPECT_EQ(testsupport::FfprobeValue(m_outFolder + "/long.mp3", "stream=codec_name"), "mp3");
}

INSTANTIATE_TEST_SUITE_P(Ways, StopCutTest,
                         ::testing::Values(StopWay::StopButton, StopWay::CloseBox),
                         [](const ::testing::TestParamInfo<StopWay>& info) {
                             return info.param == StopWay::StopButton ? "StopButton" : "CloseBox";
                         });

// What the joiner takes in or writes never changes a cut: the cut keeps its
// source's own bit rate, rate and channels, so an MP3 is still copied.
// The cut carries the cutter's own choice, whatever the joiner added, chose or
// merged before it: the source's own settings (its frames copied), or the
// settings chosen for the cutter.
TEST_F(WorkflowTest, ACutUsesTheCuttersOwnChoiceAfterJoinerAddsAndAMerge) {
    const std::string mp3 = Mp3Tone("tone.mp3", 6.0);
    const std::string wav = Tone("tone.wav", 6.0);
    const struct {
        const char* name;
        const std::string& source;
        bool chooseCutterSettings;
        const char* sampleRate;
        const char* channels;
        const char* bitRate;
        const char* making;
    } cases[] = {
        {"same as source", mp3, false, "44100", "2", "128000",
         "\nLossless: the source's frames were copied, not re-encoded."},
        {"chosen settings", mp3, true, "22050", "1", "64000",
         "\nRe-encoded at 64 kbps, 22050 Hz, mono."},
        // A source that is no MP3 takes the chosen bit rate too.
        {"chosen settings for a WAV", wav, true, "22050", "1", "64000",
         "\nRe-encoded at 64 kbps, 22050 Hz, mono."},
    };
    // The joiner's own settings differ from both.
    SelectTab(CKelvaroDlg::kJoinerTab);
    AnswerSettingsDialog("320 kbps", "48000 Hz", "1 Channel Mono");
    window().OnSettings();
    ASSERT_TRUE(m_settingsAnswered);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = m_dir.file(std::string("out-") + c.name);
        fs::create_directory(folder);
        SetOutputFolder(folder);
        m_messages->clear();
        SelectTab(CKelvaroDlg::kCutterTab);
        Add({c.source});
        SetPoints("00:00:01.000", "00:00:03.000");
        if (c.chooseCutterSettings) {
            AnswerSettingsDialog("64 kbps", "22050 Hz", "1 Channel Mono");
            window().OnCutterSettings();
            ASSERT_TRUE(m_settingsAnswered);
        } else {
            window().cutterChoice().sameOption()->click();
        }

        SelectTab(CKelvaroDlg::kJoinerTab);
        List().clear();
        std::vector<std::string> rows;
        for (int i = 0; i < 2; ++i) {
            rows.push_back(Mp3Tone("small" + std::to_string(i) + ".mp3", 1.0, 22050, 1, 32000));
        }
        Add(rows);
        Run([&] { window().OnMerge(); });
        EXPECT_EQ(testsupport::FfprobeValue(folder + "/small0.mp3", "stream=sample_rate"), "48000");

        SelectTab(CKelvaroDlg::kCutterTab);
        Run([&] { window().OnConvert(); });
        const std::string output = folder + "/tone.mp3";
        ASSERT_FALSE(Messages().empty());
        EXPECT_EQ(Messages().back(),
                  "Congratulations! The clip has been saved as\n" + output + c.making);
        EXPECT_EQ(testsupport::FfprobeValue(output, "stream=sample_rate"), c.sampleRate);
        EXPECT_EQ(testsupport::FfprobeValue(output, "stream=channels"), c.channels);
        EXPECT_EQ(testsupport::FfprobeValue(output, "stream=bit_rate"), c.bitRate);
    }
    // Neither tab's dialog changed the other's settings.
    EXPECT_EQ(window().joinerSettings().audioBitRate, 320000);
    EXPECT_EQ(window().cutterSettings().audioBitRate, 64000);
}

// ---------------------------------------------------------------------------
// Joiner

TEST_F(WorkflowTest, JoinOfTheCheckedRowsOnly) {
    SelectTab(CKelvaroDlg::kJoinerTab);
    const double seconds[5] = {1.0, 1.6, 1.0, 2.7, 1.0};
    const double frequencies[5] = {300.0, 440.0, 500.0, 880.0, 700.0};
    std::vector<std::string> paths;
    for (int i = 0; i < 5; ++i) {
        paths.push_back(m_dir.file("row" + std::to_string(i) + ".mp3"));
        ASSERT_TRUE(MakeMp3Tone(paths.back(), seconds[i], frequencies[i]));
    }
    Add(paths);
    ASSERT_EQ(List().GetItemCount(), 5);
    for (int row : {0, 2, 4}) List().SetCheck(row, false);

    // The running total is truncated to whole seconds after every addition.
    int32_t expectedTotal = 0;
    for (int row : {1, 3}) {
        const double range = (ParseTimeCode(List().topLevelItem(row)->text(2).toStdString()) -
                              ParseTimeCode(List().topLevelItem(row)->text(1).toStdString())) /
                             1000.0;
        expectedTotal = int32_t(range + expectedTotal);
    }

    const RunWatch watch = Run([&] { window().OnMerge(); });

    EXPECT_TRUE(watch.dialogShown);
    ASSERT_NE(g_engine, nullptr);
    EXPECT_EQ(g_engine->m_fileCount, 5);
    EXPECT_EQ(g_engine->m_selectedCount, 2);
    EXPECT_EQ(g_engine->m_joinTotalSeconds, expectedTotal);
    for (int row = 0; row < 5; ++row) {
        const bool joined = row == 1 || row == 3;
        EXPECT_EQ(RowStatus(row), joined ? "Completed" : "Ready") << row;
        EXPECT_FALSE(List().GetCheck(row)) << row;
    }
    EXPECT_TRUE(IsSameAsTheFilesSuccess(Messages(), m_outFolder + "/row1.mp3"))
        << ::testing::PrintToString(Messages());
    EXPECT_EQ(Opened(), std::vector<std::string>{m_outFolder});

    EXPECT_EQ(FilesIn(m_outFolder), std::vector<std::string>{"row1.mp3"});
    const auto audio = testsupport::DecodeAudioFile(m_outFolder + "/row1.mp3");
    ASSERT_TRUE(audio.ok) << audio.error;
    EXPECT_NEAR(audio.seconds(), seconds[1] + seconds[3], 0.2);
    EXPECT_NEAR(testsupport::EstimateFrequency(audio, 0.2, 1.0), 440.0, 10.0);
    EXPECT_NEAR(testsupport::EstimateFrequency(audio, seconds[1] + 0.5, 1.5), 880.0, 10.0);
}

TEST_F(WorkflowTest, JoinWithABrokenFileReportsFailure) {
    SelectTab(CKelvaroDlg::kJoinerTab);
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i) {
        paths.push_back(m_dir.file("row" + std::to_string(i) + ".mp3"));
        ASSERT_TRUE(MakeMp3Tone(paths.back(), 1.0, 440.0));
    }
    Add(paths);
    ASSERT_EQ(List().GetItemCount(), 3);
    // The file breaks after it was added.
    std::ofstream(paths[1], std::ios::binary | std::ios::trunc) << "no longer audio";

    Run([&] { window().OnMerge(); });

    EXPECT_EQ(RowStatus(0), "Completed");
    EXPECT_EQ(RowStatus(1), "Failure");
    EXPECT_EQ(RowStatus(2), "Completed");
    EXPECT_TRUE(List().GetCheck(1));
    // The failed row carries its reason; the message names the file too.
    const std::string reason = List().topLevelItem(1)->toolTip(4).toStdString();
    EXPECT_EQ(reason.rfind(paths[1] + ": ", 0), 0u) << reason;
    EXPECT_EQ(Messages(), std::vector<std::string>{"The join failed.\n" + reason +
                                                   "\nWhat could be joined was saved as\n" +
                                                   m_outFolder + "/row0.mp3"});
    EXPECT_EQ(Opened(), std::vector<std::string>{HowToPageUrl().toStdString()});
}

TEST_F(WorkflowTest, SettingsChosenInTheSettingDialogReachTheJoinedFile) {
    SelectTab(CKelvaroDlg::kJoinerTab);
    AnswerSettingsDialog("320 kbps", "48000 Hz", "1 Channel Mono");
    window().OnSettings();
    ASSERT_TRUE(m_settingsAnswered);
    // Settings confirmed in the dialog are what the joiner uses from now on.
    EXPECT_FALSE(window().joinerChoice().usesSame());

    std::vector<std::string> paths;
    for (int i = 0; i < 2; ++i) {
        paths.push_back(m_dir.file("part" + std::to_string(i) + ".mp3"));
        ASSERT_TRUE(MakeMp3Tone(paths.back(), 1.0, 440.0));
    }
    Add(paths);
    Run([&] { window().OnMerge(); });

    const std::string output = m_outFolder + "/part0.mp3";
    EXPECT_EQ(Messages(), std::vector<std::string>{JoinSuccess(output) +
                                                   "\nRe-encoded at 320 kbps, 48000 Hz, mono."});
    const auto audio = testsupport::DecodeAudioFile(output);
    ASSERT_TRUE(audio.ok) << audio.error;
    EXPECT_EQ(audio.sampleRate, 48000);
    EXPECT_EQ(audio.channels, 1);
    EXPECT_EQ(testsupport::FfprobeValue(output, "stream=bit_rate"), "320000");
}

// Files that cannot keep their own settings (an MP3 and a WAV) are joined at
// the joiner's own settings, although "Same as the files" is its preference;
// the preference is back as soon as the rows allow it.
TEST_F(WorkflowTest, AJoinThatCannotKeepTheFilesSettingsUsesTheJoinersOwn) {
    SelectTab(CKelvaroDlg::kJoinerTab);
    AnswerSettingsDialog("96 kbps", "32000 Hz", "1 Channel Mono");
    window().OnSettings();
    ASSERT_TRUE(m_settingsAnswered);
    window().joinerChoice().sameOption()->click();
    ASSERT_TRUE(window().joinerChoice().prefersSame());

    Add({Mp3Tone("a.mp3", 1.0), Tone("b.wav", 1.0)});
    ASSERT_EQ(List().GetItemCount(), 2);
    EXPECT_FALSE(window().joinerChoice().usesSame());
    Run([&] { window().OnMerge(); });

    const std::string output = m_outFolder + "/a.mp3";
    EXPECT_EQ(Messages(), std::vector<std::string>{JoinSuccess(output) +
                                                   "\nRe-encoded at 96 kbps, 32000 Hz, mono."});
    EXPECT_EQ(testsupport::FfprobeValue(output, "stream=sample_rate"), "32000");
    EXPECT_EQ(testsupport::FfprobeValue(output, "stream=channels"), "1");
    EXPECT_EQ(testsupport::FfprobeValue(output, "stream=bit_rate"), "96000");

    List().SetCheck(1, false);
    EXPECT_TRUE(window().joinerChoice().usesSame());
}

// ---------------------------------------------------------------------------
// Fades and crossfades

class FadeWorkflowTest : public WorkflowTest {
protected:
    QLineEdit* Box(int id) { return platform::Control<QLineEdit>(m_dlg.get(), id); }
    // Types `text` into a seconds box and commits it with Enter.
    void Type(int id, const char* text) {
        Box(id)->setText(QString::fromUtf8(text));
        QTest::keyClick(Box(id), Qt::Key_Return);
    }
    QComboBox* Curve() { return platform::Control<QComboBox>(m_dlg.get(), kelvaro::kFadeCurve); }
    QCheckBox* ClickGuard() {
        return platform::Control<QCheckBox>(m_dlg.get(), kelvaro::kClickGuard);
    }
    CBitmapSlider* Slider() {
        return platform::Control<CBitmapSlider>(m_dlg.get(), kelvaro::kSlider);
    }
    void Restart() {
        m_dlg->close();
        m_dlg.reset();
        m_dlg = std::make_unique<CKelvaroDlg>();
        m_dlg->show();
        SetOutputFolder(m_outFolder);
    }
};

// What is typed in the boxes is what the jobs are given, what the waveform
// and Play clip use, and what the next start shows again.
TEST_F(FadeWorkflowTest, TypedFadesAndCrossfadeReachTheJobsAndAreRemembered) {
    Add({Tone("tone.wav", 4.0, 8000, 1)});
    SetPoints("00:00:01.000", "00:00:03.500");
    Type(kelvaro::kFadeInEdit, ".5");
    Type(kelvaro::kFadeOutEdit, "1.25");
    Curve()->setCurrentIndex(Curve()->findText("Linear"));
    ClickGuard()->setChecked(true);
    EXPECT_EQ(Box(kelvaro::kFadeInEdit)->text(), "0.500");
    EXPECT_EQ(Slider()->FadeInUnits(), 500);
    EXPECT_EQ(Slider()->FadeOutUnits(), 1250);
    EXPECT_EQ(window().preview().fades().out, 1.25);

    const RunWatch cut = Run([&] { window().OnConvert(); });
    EXPECT_TRUE(cut.dialogShown);
    ASSERT_NE(g_engine, nullptr);
    EXPECT_EQ(g_engine->m_cutFades.in, 0.5);
    EXPECT_EQ(g_engine->m_cutFades.out, 1.25);
    EXPECT_EQ(g_engine->m_cutFades.curve, FadeCurve::Linear);
    EXPECT_TRUE(g_engine->m_cutFades.clickGuard);

    SelectTab(CKelvaroDlg::kJoinerTab);
    Add({Tone("a.wav", 1.0, 8000, 1), Tone("b.wav", 2.0, 8000, 1)});
    Type(kelvaro::kCrossfadeEdit, "0.25");
    // The total is the joined file's length: the seam's crossfade overlaps.
    EXPECT_EQ(List().headerItem()->text(CKelvaroDlg::kListDurationColumn), "00:00:02.750");
    const RunWatch join = Run([&] { window().OnMerge(); });
    EXPECT_TRUE(join.dialogShown);
    EXPECT_EQ(g_engine->m_joinCrossfade, 0.25);

    Restart();
    EXPECT_EQ(Box(kelvaro::kFadeInEdit)->text(), "0.500");
    EXPECT_EQ(Box(kelvaro::kFadeOutEdit)->text(), "1.250");
    EXPECT_EQ(Curve()->currentText(), "Linear");
    EXPECT_TRUE(ClickGuard()->isChecked());
    EXPECT_EQ(Box(kelvaro::kCrossfadeEdit)->text(), "0.250");
    EXPECT_EQ(window().cutterFades().in, 0.5);
    EXPECT_EQ(window().crossfadeSeconds(), 0.25);
}

// Fades that do not fit the clip, a crossfade longer than a file it joins,
// a negative value or no number: the reason is shown and nothing is written.
TEST_F(FadeWorkflowTest, FadesAndCrossfadesThatDoNotFitAreRefused) {
    Add({Tone("tone.wav", 4.0, 8000, 1)});
    SetPoints("00:00:01.000", "00:00:03.000");
    const struct {
        const char* fadeIn;
        const char* fadeOut;
        const char* message;
    } fades[] = {
        {"2.5", "0", "The fade in (2.500 s) is longer than the clip (2.000 s)."},
        {"1.5", "1", "The fade in and the fade out overlap: together 2.500 s, the clip 2.000 s."},
        {"0", "-1", "The fade out is negative."},
        {"abc", "0",
         "Fade in: \"abc\" is not a number of seconds: seconds are written as a number with up "
         "to three decimals (for example 2, 1.5 or 0.25)."},
    };
    for (const auto& c : fades) {
        m_messages->clear();
        Box(kelvaro::kFadeInEdit)->setText(c.fadeIn);
        Box(kelvaro::kFadeOutEdit)->setText(c.fadeOut);
        const RunWatch watch = Run([&] { window().OnConvert(); });
        EXPECT_FALSE(watch.dialogShown) << c.message;
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    }

    SelectTab(CKelvaroDlg::kJoinerTab);
    Add({Tone("long.wav", 3.0, 8000, 1), Tone("short.wav", 1.0, 8000, 1),
         Tone("last.wav", 3.0, 8000, 1)});
    const struct {
        const char* crossfade;
        const char* message;
    } crossfades[] = {
        {"1.5",
         "The crossfade (1.500 s) is longer than the shorter file (1.000 s): long.wav and "
         "short.wav."},
        {"-0.5", "The crossfade is negative."},
    };
    for (const auto& c : crossfades) {
        m_messages->clear();
        Box(kelvaro::kCrossfadeEdit)->setText(c.crossfade);
        const RunWatch watch = Run([&] { window().OnMerge(); });
        EXPECT_FALSE(watch.dialogShown) << c.message;
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    }
    // Without the short file the crossfade fits its neighbours.
    List().SetCheck(1, false);
    m_messages->clear();
    Box(kelvaro::kCrossfadeEdit)->setText("1.5");
    EXPECT_TRUE(Run([&] { window().OnMerge(); }).dialogShown);
    EXPECT_EQ(FilesIn(m_outFolder), std::vector<std::string>{"long.mp3"});
}

}  // namespace
