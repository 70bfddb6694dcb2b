// The splitter tab: a recording and its cue sheet in, the pieces listed, and
// Split writing each checked piece through the real engine and progress
// dialog; cue sheets that do not fit the recording are refused and write
// nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "AVConvert.h"
#include "AudioAnalysis.h"
#include "CAVConvertDlg.h"
#include "CBitmapSlider.h"
#include "DialogTemplate.h"
#include "GlobalEngine.h"
#include "KelvaroDlg.h"
#include "KelvaroIds.h"
#include "OutputChoiceBox.h"
#include "SplitterView.h"
#include "TimeCode.h"
#include "WindowTestSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr double kRecordingSeconds = 12.0;

int64_t Sample(double seconds) {
    return std::llround(seconds * 44100.0);
}

// Three tracks at 0, 4 and 8 seconds of `fileName`; `extra` goes after the
// last track's lines.
std::string ThreeTrackCue(const std::string& fileName, const std::string& extra = {}) {
    return "PERFORMER \"The Testers\"\n"
           "TITLE \"Tones\"\n"
           "FILE \"" +
           fileName +
           "\" MP3\n"
           "  TRACK 01 AUDIO\n    TITLE \"Alpha\"\n    INDEX 01 00:00:00\n"
           "  TRACK 02 AUDIO\n    TITLE \"Beta\"\n    INDEX 01 00:04:00\n"
           "  TRACK 03 AUDIO\n    TITLE \"Gamma\"\n    INDEX 01 00:08:00\n" +
           extra;
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class SplitterTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        m_out = m_dir.file("out");
        fs::create_directory(m_out);
        platform::Control<QComboBox>(m_dlg.get(), kelvaro::kOutputFolder)
            ->setEditText(QString::fromStdString(m_out));
        m_source = Mp3Tone("live.mp3", kRecordingSeconds);
    }
    void TearDown() override {
        if (g_engine != nullptr) g_engine->WaitForWorker();
        WindowTest::TearDown();
    }

    SplitterView& Splitter() { return m_dlg->splitter(); }
    QTreeWidget& Pieces() { return Splitter().piecesList(); }

    void LoadRecording() {
        SelectTab(CKelvaroDlg::kSplitterTab);
        AddFiles({QString::fromStdString(m_source)});
        ASSERT_EQ(m_dlg->preview().file().toStdString(), m_source);
    }

    // Runs Split; a job that never ends is stopped so that the test fails
    // instead of hanging.
    void Split() {
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            ADD_FAILURE() << "the split did not end";
            m_dlg->progressDialog().StopJob();
        });
        watchdog.start(180000);
        m_dlg->OnSplit();
        watchdog.stop();
        if (g_engine != nullptr) g_engine->WaitForWorker();
    }

    // The progress dialog's rows: each piece's name and state.
    std::vector<std::pair<std::string, std::string>> ProgressRows() {
        QTreeWidget& rows = m_dlg->progressDialog().seriesRows();
        std::vector<std::pair<std::string, std::string>> texts;
        for (int row = 0; row < rows.topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = rows.topLevelItem(row);
            texts.emplace_back(item->text(CAVConvertDlg::kSeriesNameColumn).toStdString(),
                               item->text(CAVConvertDlg::kSeriesStateColumn).toStdString());
        }
        return texts;
    }

    std::string m_out;
    std::string m_source;
};

TEST_F(SplitterTest, CueSheetPiecesAreListedAndWrittenExactly) {
    LoadRecording();
    const std::string cue = m_dir.file("live.cue");
    WriteText(cue, ThreeTrackCue("live.mp3"));
    ASSERT_TRUE(Splitter().LoadPointsFile(QString::fromStdString(cue)))
        << MessageTexts().join('\n').toStdString();

    ASSERT_EQ(Pieces().topLevelItemCount(), 3);
    const char* const kRows[][4] = {{"Alpha", "00:00:00.000", "00:00:04.000", "00:00:04.000"},
                                    {"Beta", "00:00:04.000", "00:00:08.000", "00:00:04.000"},
                                    {"Gamma", "00:00:08.000", "00:00:12.000", "00:00:04.000"}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(Pieces().topLevelItem(row)->text(column).toStdString(), kRows[row][column]);
        // The last piece runs to the end the probe found (about 12 s).
        if (row < 2) {
            EXPECT_EQ(Pieces().topLevelItem(row)->text(3).toStdString(), kRows[row][3]);
        }
        EXPECT_EQ(Pieces().topLevelItem(row)->checkState(0), Qt::Checked);
    }

    // One progress dialog for the whole split, with a row per piece.
    QSignalSpy dialogsShown(&m_dlg->progressDialog(), &CAVConvertDlg::JobStarted);
    Split();
    EXPECT_EQ(dialogsShown.count(), 1);
    const std::vector<std::string> names = {"01 - Alpha.mp3", "02 - Beta.mp3", "03 - Gamma.mp3"};
    ASSERT_EQ(FilesIn(m_out), names);
    EXPECT_EQ(ProgressRows(),
              (std::vector<std::pair<std::string, std::string>>{
                  {names[0], "Completed"}, {names[1], "Completed"}, {names[2], "Completed"}}));
    const QStringList messages = MessageTexts();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("3 of 3 pieces written")))
        << messages[0].toStdString();
    // An MP3 split at its own settings is copied, and the message says so.
    EXPECT_TRUE(messages[0].contains(QStringLiteral("frames were copied")) ||
                messages[0].contains(QStringLiteral("Frames copied")))
        << messages[0].toStdString();

    // Each piece is exactly its range, and together they are the recording.
    const testsupport::DecodedAudio whole = testsupport::DecodeAudioFile(m_source);
    ASSERT_TRUE(whole.ok) << whole.error;
    const double starts[] = {0.0, 4.0, 8.0};
    std::vector<float> joined;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[size_t(i)]);
        const std::string piece = m_out + "/" + names[size_t(i)];
        EXPECT_TRUE(messages[0].contains(QString::fromStdString(piece)));
        const testsupport::DecodedAudio decoded = testsupport::DecodeAudioFile(piece);
        ASSERT_TRUE(decoded.ok) << decoded.error;
        const int64_t end = i < 2 ? Sample(starts[i + 1]) : whole.frames();
        EXPECT_EQ(decoded.frames(), end - Sample(starts[i]));
        EXPECT_EQ(testsupport::FfprobeValue(piece, "format_tags=track"),
                  std::to_string(i + 1) + "/3");
        joined.insert(joined.end(), decoded.samples.begin(), decoded.samples.end());
    }
    EXPECT_TRUE(joined == whole.samples) << "the pieces do not make up the recording";
}

// Only the checked pieces are written, under the titles as edited; a piece
// without a title is named after the recording.
TEST_F(SplitterTest, UncheckedPiecesAreLeftOutAndEditedTitlesName) {
    LoadRecording();
    // Enter in the Every box makes the points.
    Splitter().everyBox().setText(QStringLiteral("5"));
    QTest::keyClick(&Splitter().everyBox(), Qt::Key_Return);
    ASSERT_EQ(Pieces().topLevelItemCount(), 3);
    Pieces().topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    Pieces().topLevelItem(2)->setText(0, QStringLiteral("Coda"));

    Split();
    EXPECT_EQ(FilesIn(m_out), (std::vector<std::string>{"03 - Coda.mp3", "live-02.mp3"}))
        << MessageTexts().join('\n').toStdString();
}

// Stop during a split keeps the pieces finished and the current one up to
// where it was, ends with one message saying so, and the progress dialog's
// rows tell each piece's state; the pieces not begun are not written.
TEST_F(SplitterTest, StopKeepsWhatIsFinished) {
    // A WAV source is encoded, slowly enough to stop it within a piece.
    m_source = Tone("long.wav", 180.0);
    LoadRecording();
    ASSERT_TRUE(Splitter().SplitEvery(QStringLiteral("60")));
    ASSERT_EQ(Pieces().topLevelItemCount(), 3);
    // Stopped once the second piece shows its progress in its row, with
    // some of it done, so that there is audio to keep. The
    // monitor is asked more often than its own timer does, so that a fast
    // machine cannot finish the piece between two of its looks.
    std::vector<std::pair<std::string, std::string>> whileRunning;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!m_dlg->progressDialog().isVisible() || !whileRunning.empty()) return;
        const auto rows = ProgressRows();
        if (rows.size() != 3 || rows[0].second != "Completed") return;
        if (rows[1].second.ends_with('%') && rows[1].second != "0%") {
            whileRunning = rows;
            m_dlg->progressDialog().StopJob();
        } else {
            m_dlg->jobMonitor().Tick();
        }
    });
    look.start(5);
    Split();
    look.stop();

    ASSERT_EQ(whileRunning.size(), 3u) << "the second piece never showed its progress";
    EXPECT_EQ(whileRunning[0].second, "Completed");
    EXPECT_EQ(whileRunning[2].second, "Waiting");
    const auto rows = ProgressRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::pair<std::string, std::string>{"long-01.mp3", "Completed"}));
    EXPECT_TRUE(rows[1].second.starts_with("Partly kept (")) << rows[1].second;
    EXPECT_EQ(rows[2].second, "Not reached");

    const QStringList messages = MessageTexts();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("1 of 3 pieces written")))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Stopped"))) << messages[0].toStdString();
    EXPECT_EQ(FilesIn(m_out), (std::vector<std::string>{"long-01.mp3", "long-02.mp3"}));
    // The kept piece is a playable file of some of its audio.
    const testsupport::DecodedAudio kept = testsupport::DecodeAudioFile(m_out + "/long-02.mp3");
    ASSERT_TRUE(kept.ok) << kept.error;
    EXPECT_GT(kept.frames(), 0);
    EXPECT_LT(kept.frames(), Sample(60.0));
}

// The splitter has its own output choice: "Same as the file" copies an MP3's
// frames into the pieces, and is not offered for other sources, whose pieces
// are encoded at the splitter's chosen settings, as an MP3's are once chosen.
// Nothing the cutter chose reaches a split; the choice shows on the
// splitter's tab only, and the end message says how the pieces were made.
TEST_F(SplitterTest, TheSplittersOwnOutputChoiceMakesThePieces) {
    // The cutter is set to re-encode: its choice must not reach the pieces.
    m_dlg->cutterChoice().chosenOption()->click();
    ASSERT_FALSE(m_dlg->cutterChoice().usesSame());
    const std::string mp3 = m_source;
    const std::string wav = Tone("live.wav", kRecordingSeconds);
    OutputChoiceBox& choice = m_dlg->splitterChoice();
    struct Case {
        const char* what;
        std::string source;
        bool chooseSettings;  // 64 kbps, 22050 Hz, mono in the Setting dialog
        bool offered;         // "Same as the file"
        int sampleRate;       // of the pieces
        int channels;
        const char* made;  // in the end message
    };
    const Case cases[] = {
        {"an MP3 as it is", mp3, false, true, 44100, 2,
         "Lossless: the source's frames were copied"},
        {"a WAV", wav, false, false, 44100, 2, "Re-encoded at 128 kbps, 44100 Hz, stereo"},
        {"an MP3 at chosen settings", mp3, true, true, 22050, 1,
         "Re-encoded at 64 kbps, 22050 Hz, mono"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : FilesIn(m_out)) fs::remove(m_out + "/" + name);
        m_messages->clear();
        m_source = c.source;
        LoadRecording();
        EXPECT_TRUE(choice.isVisible());
        EXPECT_FALSE(m_dlg->cutterChoice().isVisible());
        if (c.chooseSettings) {
            AnswerSettingsDialog("64 kbps", "22050 Hz", "1 Channel Mono");
            m_dlg->OnSplitterSettings();
            ASSERT_TRUE(m_settingsAnswered);
        }
        EXPECT_EQ(choice.sameOffered(), c.offered);
        EXPECT_EQ(choice.sameOption()->isEnabled(), c.offered);
        // Where it is not offered, the option says why, naming the file.
        EXPECT_EQ(choice.sameOption()->toolTip().contains(QStringLiteral("live.wav")), !c.offered);
        ASSERT_TRUE(Splitter().SplitEvery(QStringLiteral("5")));

        Split();
        const std::vector<std::string> names = {"live-01.mp3", "live-02.mp3", "live-03.mp3"};
        ASSERT_EQ(FilesIn(m_out), names) << MessageTexts().join('\n').toStdString();
        ASSERT_EQ(MessageTexts().size(), 1);
        EXPECT_TRUE(MessageTexts()[0].contains(QString::fromUtf8(c.made)))
            << MessageTexts()[0].toStdString();
        const testsupport::DecodedAudio piece =
            testsupport::DecodeAudioFile(m_out + "/" + names[0]);
        ASSERT_TRUE(piece.ok) << piece.error;
        EXPECT_EQ(piece.sampleRate, c.sampleRate);
        EXPECT_EQ(piece.channels, c.channels);
        if (c.offered && !c.chooseSettings) {
            // Copied: the piece decodes to exactly the source's own samples.
            const testsupport::DecodedAudio whole = testsupport::DecodeAudioFile(c.source);
            ASSERT_TRUE(whole.ok) << whole.error;
            const std::vector<float> range(whole.samples.begin(),
                                           whole.samples.begin() + Sample(5.0) * 2);
            EXPECT_TRUE(piece.samples == range) << "the piece is not the source's own audio";
        }
    }
    SelectTab(CKelvaroDlg::kCutterTab);
    EXPECT_FALSE(choice.isVisible());
    EXPECT_TRUE(m_dlg->cutterChoice().isVisible());
}

// Points added and deleted by hand keep the other pieces' titles and checks,
// and the waveform shows them; Delete in the list takes a point, not the file.
TEST_F(SplitterTest, PointsAreAddedAndDeletedAndDrawn) {
    LoadRecording();
    const std::string cue = m_dir.file("live.cue");
    WriteText(cue, ThreeTrackCue("live.mp3"));
    ASSERT_TRUE(Splitter().LoadPointsFile(QString::fromStdString(cue)));
    EXPECT_EQ(Splitter().waveform().PointMarkers(), (std::vector<int>{4000, 8000}));
    Pieces().topLevelItem(2)->setCheckState(0, Qt::Unchecked);

    EXPECT_FALSE(Splitter().AddPoint(4000)) << "a point is there already";
    ASSERT_TRUE(Splitter().AddPoint(6000));
    const auto titles = [&] {
        std::vector<std::string> texts;
        for (int row = 0; row < Pieces().topLevelItemCount(); ++row)
            texts.push_back(Pieces().topLevelItem(row)->text(0).toStdString());
        return texts;
    };
    EXPECT_EQ(titles(), (std::vector<std::string>{"Alpha", "Beta", "", "Gamma"}));
    EXPECT_EQ(Pieces().topLevelItem(3)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(Pieces().topLevelItem(1)->text(2).toStdString(), "00:00:06.000");
    EXPECT_EQ(Splitter().waveform().PointMarkers(), (std::vector<int>{4000, 6000, 8000}));

    // The new piece is selected: Delete takes its start point away again.
    Pieces().setFocus();
    QTest::keyClick(&Pieces(), Qt::Key_Delete);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(Pieces().topLevelItem(1)->text(2).toStdString(), "00:00:08.000");
    EXPECT_EQ(Splitter().waveform().PointMarkers(), (std::vector<int>{4000, 8000}));
    EXPECT_EQ(m_dlg->preview().file().toStdString(), m_source);
}

// A point dragged on the waveform moves to where it is let go, held between
// its neighbours and inside the recording; the list's times follow while the
// titles and checks stay with their pieces, the end of each drag is told
// once, and Split writes the pieces as they now are.
TEST_F(SplitterTest, PointsAreDraggedOnTheWaveform) {
    LoadRecording();
    const std::string cue = m_dir.file("live.cue");
    WriteText(cue, ThreeTrackCue("live.mp3"));
    ASSERT_TRUE(Splitter().LoadPointsFile(QString::fromStdString(cue)));
    Pieces().topLevelItem(2)->setCheckState(0, Qt::Unchecked);
    CBitmapSlider& slider = Splitter().waveform();
    ASSERT_GT(slider.width(), 200);
    const int y = slider.height() / 2;
    const int lastPixel = slider.width() - 1;
    QSignalSpy told(&Splitter(), &SplitterView::pointMoved);

    struct Case {
        const char* what;
        int point;     // which marker is grabbed
        int toPixel;   // where the pointer lets go
        double lower;  // the bounds the point must stay within, in seconds
        double upper;
    };
    const int beyondEnd = lastPixel + 50;
    const Case cases[] = {
        {"to the right", 0, slider.PosToPixel(5500), 5.0, 6.0},
        {"past the next point", 0, slider.PosToPixel(10000), 7.999, 7.999},
        {"before the start", 0, -40, 0.001, 0.001},
        {"past the end", 1, beyondEnd, 11.9, 12.0},
        {"back between its neighbours", 1, slider.PosToPixel(9000), 8.5, 9.5},
        {"the first to where it was", 0, slider.PosToPixel(4000), 3.9, 4.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int from = slider.PosToPixel(slider.PointMarkers()[size_t(c.point)]);
        const int before = told.count();
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(from, y));
        // Two steps, so the list follows during the drag, not only at its end.
        QTest::mouseMove(&slider, QPoint((from + c.toPixel) / 2, y));
        QTest::mouseMove(&slider, QPoint(c.toPixel, y));
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(c.toPixel, y));

        const SplitPlan plan = Splitter().CurrentPlan();
        ASSERT_EQ(plan.pieces.size(), 3u);
        const double point = plan.pieces[size_t(c.point) + 1].startSeconds;
        EXPECT_GE(point, c.lower - 1e-9);
        EXPECT_LE(point, c.upper + 1e-9);
        // The pieces still meet at every point and cover the recording.
        EXPECT_EQ(plan.pieces[size_t(c.point)].endSeconds, point);
        EXPECT_EQ(plan.pieces[0].startSeconds, 0.0);
        EXPECT_GT(plan.pieces[2].endSeconds, point);
        // The row the point starts is selected, with its times as the plan has them.
        EXPECT_EQ(Pieces().currentItem(), Pieces().topLevelItem(c.point + 1));
        const std::string start =
            Pieces().topLevelItem(c.point + 1)->text(SplitterView::kStartColumn).toStdString();
        EXPECT_EQ(start, FormatTimeCode(int32_t(point * 1000.0 + 0.5)));
        EXPECT_EQ(Pieces().topLevelItem(c.point)->text(SplitterView::kEndColumn).toStdString(),
                  start);
        ASSERT_EQ(told.count(), before + 1);
        EXPECT_EQ(told.back().at(0).toInt(), c.point);
        EXPECT_DOUBLE_EQ(told.back().at(1).toDouble(), point);
    }
    // A press on a point that is let go where it was moves nothing and tells nothing.
    const int at = slider.PosToPixel(slider.PointMarkers()[0]);
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(at, y));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(at, y));
    EXPECT_EQ(told.count(), int(std::size(cases)));

    // Alt+Right nudges the selected piece's start point by 10 ms.
    Pieces().setCurrentItem(Pieces().topLevelItem(2));
    const double second = Splitter().CurrentPlan().pieces[2].startSeconds;
    Pieces().setFocus();
    QTest::keyClick(&Pieces(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_NEAR(Splitter().CurrentPlan().pieces[2].startSeconds, second + 0.010, 1e-9);

    std::vector<std::string> titles;
    for (int row = 0; row < 3; ++row)
        titles.push_back(Pieces().topLevelItem(row)->text(0).toStdString());
    EXPECT_EQ(titles, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(Pieces().topLevelItem(2)->checkState(0), Qt::Unchecked);

    // The pieces written are the dragged ones.
    const SplitPlan plan = Splitter().CurrentPlan();
    Split();
    ASSERT_EQ(FilesIn(m_out), (std::vector<std::string>{"01 - Alpha.mp3", "02 - Beta.mp3"}))
        << MessageTexts().join('\n').toStdString();
    for (int i = 0; i < 2; ++i) {
        const testsupport::DecodedAudio decoded =
            testsupport::DecodeAudioFile(m_out + (i == 0 ? "/01 - Alpha.mp3" : "/02 - Beta.mp3"));
        ASSERT_TRUE(decoded.ok) << decoded.error;
        EXPECT_EQ(decoded.frames(), Sample(plan.pieces[size_t(i)].endSeconds) -
                                        Sample(plan.pieces[size_t(i)].startSeconds));
    }

    // Across a gap (a label file's pieces need not meet) the point stops at
    // the end of the piece before, which keeps its end.
    const std::string labels = m_dir.file("gap.txt");
    WriteText(labels, "0\t4\tOne\n5\t8\tTwo\n8\t12\tThree\n");
    ASSERT_TRUE(Splitter().LoadPointsFile(QString::fromStdString(labels)))
        << MessageTexts().join('\n').toStdString();
    ASSERT_EQ(slider.PointMarkers(), (std::vector<int>{5000, 8000}));
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(slider.PosToPixel(5000), y));
    QTest::mouseMove(&slider, QPoint(slider.PosToPixel(1000), y));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(slider.PosToPixel(1000), y));
    const SplitPlan gap = Splitter().CurrentPlan();
    EXPECT_EQ(gap.pieces[0].endSeconds, 4.0);
    EXPECT_DOUBLE_EQ(gap.pieces[1].startSeconds, 4.001);
    EXPECT_EQ(slider.PointMarkers(), (std::vector<int>{4001, 8000}));
}

// Points that do not fit the recording are refused with the reader's reason
// and line; the list stays empty and Split writes nothing.
TEST_F(SplitterTest, RefusedCueSheetsWriteNothing) {
    LoadRecording();
    struct Case {
        const char* what;
        std::string cue;
        const char* reason;
    };
    const Case cases[] = {
        {"another file", ThreeTrackCue("other.mp3"), "line 3"},
        {"past the end", ThreeTrackCue("live.mp3", "  TRACK 04 AUDIO\n    INDEX 01 00:30:00\n"),
         "line 14"},
        {"malformed", ThreeTrackCue("live.mp3", "  INDEX 01 banana\n"), "line 13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_messages->clear();
        const std::string cue = m_dir.file("bad.cue");
        WriteText(cue, c.cue);
        EXPECT_FALSE(Splitter().LoadPointsFile(QString::fromStdString(cue)));
        const QStringList messages = MessageTexts();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QStringLiteral("bad.cue"))) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(QString::fromUtf8(c.reason))) << messages[0].toStdString();
        EXPECT_EQ(Pieces().topLevelItemCount(), 0);
    }
    m_messages->clear();
    Split();
    EXPECT_TRUE(FilesIn(m_out).empty());
    ASSERT_EQ(MessageTexts().size(), 1);
    EXPECT_TRUE(MessageTexts()[0].startsWith(QStringLiteral("No piece to write")));
}

// The program started with a cue sheet, or a cue sheet dropped on the
// window, opens the splitter on the recording the cue names, with its points.
class CueSheetArrivalTest : public SplitterTest {
protected:
    void ExpectSplitterOpened(const std::function<void(const QString&)>& open) {
        const std::string cue = m_dir.file("live.cue");
        WriteText(cue, ThreeTrackCue("live.mp3"));
        open(QString::fromStdString(cue));
        ASSERT_TRUE(
            WaitUntil([this] { return !m_dlg->isLoading() && Pieces().topLevelItemCount() == 3; },
                      kLoadLimitMs))
            << MessageTexts().join('\n').toStdString();
        EXPECT_EQ(m_dlg->CurrentTab(), CKelvaroDlg::kSplitterTab);
        EXPECT_EQ(m_dlg->preview().file().toStdString(), m_source);
        EXPECT_EQ(Pieces().topLevelItem(1)->text(0).toStdString(), "Beta");
    }
};

TEST_F(CueSheetArrivalTest, OnTheCommandLine) {
    ExpectSplitterOpened([this](const QString& cue) { m_dlg->AddStartFiles({cue}, false); });
}

TEST_F(CueSheetArrivalTest, DroppedOnTheWindow) {
    ExpectSplitterOpened([this](const QString& cue) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(cue)});
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(m_dlg.get(), &enter);
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_dlg.get(), &drop);
    });
}

}  // namespace
