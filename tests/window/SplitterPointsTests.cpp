// The splitter's points saved and found: Export points writes the plan as a
// cue sheet or a label file that opens again as the same points and titles,
// and Find silences scans the recording off the UI thread, puts a point in
// the middle of each silence (or leaves the silences out), and Cancel keeps
// the points as they were.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "SilenceDialog.h"
#include "SilenceSearchCommand.h"
#include "SplitterView.h"
#include "WindowTestSupport.h"

namespace {

namespace fs = std::filesystem;

using testsupport::MakeRecording;
using testsupport::Stretch;

class SplitterPointsTest : public WindowTest {
protected:
    SplitterView& Splitter() { return m_dlg->splitter(); }
    SilenceSearchCommand& Search() { return m_dlg->silenceSearch(); }
    // The splitter's button that reads `text`.
    QPushButton* Button(const QString& text) {
        for (QPushButton* button : Splitter().findChildren<QPushButton*>())
            if (button->text() == text) return button;
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }

    void Load(const std::string& path) {
        SelectTab(CKelvaroDlg::kSplitterTab);
        AddFiles({QString::fromStdString(path)});
        ASSERT_EQ(m_dlg->preview().file().toStdString(), path);
    }

    // Each piece's start, end and title as the list has them now.
    struct Piece {
        double start;
        double end;
        std::string title;
    };
    std::vector<Piece> Pieces() {
        std::vector<Piece> pieces;
        for (const SplitPiece& piece : Splitter().CurrentPlan().pieces)
            pieces.push_back({piece.startSeconds, piece.endSeconds, piece.title});
        return pieces;
    }

    // Runs Find silences with the dialog answered as given, and waits until
    // the scan has ended and been dealt with.
    void FindSilences(const QString& threshold, const QString& minimum, bool leaveOut) {
        bool answered = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<SilenceDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            dialog->thresholdBox().setText(threshold);
            dialog->minimumBox().setText(minimum);
            dialog->leaveOutBox().setChecked(leaveOut);
            answered = true;
            dialog->accept();
        });
        m_dlg->OnFindSilences();
        ASSERT_TRUE(answered) << "no Find silences dialog was shown";
        ASSERT_TRUE(WaitUntil([this] { return !Search().isRunning(); }, kScanLimitMs))
            << "the scan did not end";
    }

    // Generous: the scan decodes the whole recording on a busy machine.
    static constexpr int kScanLimitMs = 120000;
};

// The plan as edited (a point added, titles changed, one with characters a
// file name cannot hold) goes out as a cue sheet and as a label file, each
// proposed in the recording's folder under its name; opened again, each
// gives the same points and titles.
TEST_F(SplitterPointsTest, ExportedPointsOpenAgainAsTheyWere) {
    const std::string source = Mp3Tone("live.mp3", 12.0);
    Load(source);
    ASSERT_TRUE(Splitter().SplitEvery(QStringLiteral("4")));
    ASSERT_TRUE(Splitter().AddPoint(6000));
    QTreeWidget& list = Splitter().piecesList();
    const char* const titles[] = {"Alpha", "Beta: the/second é", "", "Delta"};
    for (int row = 0; row < 4; ++row) list.topLevelItem(row)->setText(0, titles[row]);
    const std::vector<Piece> exported = Pieces();
    ASSERT_EQ(exported.size(), 4u);

    for (const std::string name : {"points.cue", "points.txt"}) {
        SCOPED_TRACE(name);
        m_messages->clear();
        const std::string chosen = m_dir.file(name);
        m_choosers->QueueSave(QString::fromStdString(chosen));
        m_dlg->OnExportPoints();

        const platform::SaveFileRequest& request = m_choosers->saveRequests().back();
        EXPECT_EQ(request.startPath.toStdString(), m_dir.file("live.cue"));
        EXPECT_TRUE(request.filter.contains(QStringLiteral("*.cue")) &&
                    request.filter.contains(QStringLiteral("*.txt")))
            << request.filter.toStdString();
        ASSERT_TRUE(fs::exists(chosen)) << MessageTexts().join('\n').toStdString();
        ASSERT_EQ(MessageTexts().size(), 1);
        EXPECT_TRUE(MessageTexts()[0].contains(QString::fromStdString(chosen)))
            << MessageTexts()[0].toStdString();

        // Other points first, so that the reopened file must bring its own.
        ASSERT_TRUE(Splitter().SplitEvery(QStringLiteral("5")));
        ASSERT_TRUE(Splitter().LoadPointsFile(QString::fromStdString(chosen)))
            << MessageTexts().join('\n').toStdString();
        const std::vector<Piece> reopened = Pieces();
        ASSERT_EQ(reopened.size(), exported.size());
        for (size_t i = 0; i < exported.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(reopened[i].start, exported[i].start, 1e-6);
            EXPECT_EQ(reopened[i].title, exported[i].title);
            // A cue sheet's last track runs to the recording's end.
            if (i + 1 < exported.size()) {
                EXPECT_NEAR(reopened[i].end, exported[i].end, 1e-6);
            }
        }
    }
}

// Without points there is nothing to export: the command is disabled and,
// run all the same, says so without asking for a name; a file that cannot
// be written is told with its reason and leaves the points alone.
TEST_F(SplitterPointsTest, ExportIsRefusedWithoutPointsAndToldWhenItFails) {
    Load(Mp3Tone("live.mp3", 6.0));
    QPushButton* exportButton = Button(QStringLiteral("Export points..."));
    ASSERT_NE(exportButton, nullptr);
    EXPECT_FALSE(exportButton->isEnabled());
    m_dlg->OnExportPoints();
    EXPECT_TRUE(m_choosers->saveRequests().empty());
    ASSERT_EQ(MessageTexts().size(), 1);
    EXPECT_TRUE(MessageTexts()[0].startsWith(QStringLiteral("No split points to export")));

    ASSERT_TRUE(Splitter().SplitEvery(QStringLiteral("2")));
    EXPECT_TRUE(exportButton->isEnabled());
    m_messages->clear();
    const std::string nowhere = m_dir.file("no-such-folder/points.cue");
    m_choosers->QueueSave(QString::fromStdString(nowhere));
    m_dlg->OnExportPoints();
    ASSERT_EQ(MessageTexts().size(), 1);
    EXPECT_TRUE(MessageTexts()[0].startsWith(QStringLiteral("The split points could not be")))
        << MessageTexts()[0].toStdString();
    EXPECT_TRUE(MessageTexts()[0].contains(QStringLiteral("no-such-folder")))
        << MessageTexts()[0].toStdString();
    EXPECT_FALSE(fs::exists(m_dir.file("no-such-folder")));
    EXPECT_EQ(Pieces().size(), 3u);
}

// Three silences at known places: a point in the middle of each, or pieces
// that are the sound alone.
TEST_F(SplitterPointsTest, FoundSilencesSplitInTheirMiddlesOrAreLeftOut) {
    const std::string source = m_dir.file("talk.wav");
    const std::vector<Stretch> stretches{{300, 3.0}, {0, 1.0}, {400, 2.5}, {0, 2.0},
                                         {500, 3.0}, {0, 1.5}, {600, 2.0}};
    ASSERT_TRUE(MakeRecording(source, stretches));
    Load(source);
    // Each tone's [start, end) in seconds: the pieces when the silences go.
    std::vector<std::pair<double, double>> tones;
    std::vector<double> middles;
    double at = 0.0;
    for (const Stretch& s : stretches) {
        if (s.frequency > 0)
            tones.emplace_back(at, at + s.seconds);
        else
            middles.push_back(at + s.seconds / 2);
        at += s.seconds;
    }

    for (const bool leaveOut : {false, true}) {
        SCOPED_TRACE(leaveOut ? "silences left out" : "split in the middle");
        m_messages->clear();
        FindSilences(QStringLiteral("-50"), QStringLiteral("0.8"), leaveOut);
        EXPECT_TRUE(MessageTexts().isEmpty()) << MessageTexts().join('\n').toStdString();
        const std::vector<Piece> pieces = Pieces();
        ASSERT_EQ(pieces.size(), tones.size());
        for (size_t i = 0; i < pieces.size(); ++i) {
            SCOPED_TRACE(i);
            if (leaveOut) {
                EXPECT_NEAR(pieces[i].start, tones[i].first, 0.010);
                EXPECT_NEAR(pieces[i].end, tones[i].second, 0.010);
                continue;
            }
            const double start = i == 0 ? 0.0 : middles[i - 1];
            const double end = i < middles.size() ? middles[i] : at;
            EXPECT_NEAR(pieces[i].start, start, 0.010);
            EXPECT_NEAR(pieces[i].end, end, 0.010);
        }
    }
}

// What the scan cannot use leaves the points as they were, with a message
// naming the file and the cause.
TEST_F(SplitterPointsTest, ScansThatFindNoPointsSaySoAndKeepThePoints) {
    struct Case {
        const char* what;
        bool removeFile;
        QString threshold;
        QString minimum;
        const char* message;
    };
    const Case cases[] = {
        {"no silence long enough", false, QStringLiteral("-50"), QStringLiteral("2"),
         "No silence of at least 2.0 s below -50 dBFS in tone.mp3."},
        {"the file is gone", true, QStringLiteral("-50"), QStringLiteral("2"), "tone.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string source = Mp3Tone("tone.mp3", 6.0);
        Load(source);
        ASSERT_TRUE(Splitter().SplitEvery(QStringLiteral("2")));
        if (c.removeFile) fs::remove(source);
        m_messages->clear();
        FindSilences(c.threshold, c.minimum, false);
        ASSERT_EQ(MessageTexts().size(), 1);
        EXPECT_TRUE(MessageTexts()[0].contains(QString::fromUtf8(c.message)))
            << MessageTexts()[0].toStdString();
        EXPECT_EQ(Pieces().size(), 3u);
    }
}

// The scan runs off the UI thread under a busy dialog; its Cancel ends it
// and the points stay as they were, whatever the scan had found by then.
TEST_F(SplitterPointsTest, CancelKeepsThePoints) {
    const std::string source = m_dir.file("talk.wav");
    ASSERT_TRUE(MakeRecording(source, {{300, 20.0}, {0, 3.0}, {400, 20.0}}));
    Load(source);
    ASSERT_TRUE(Splitter().SplitEvery(QStringLiteral("10")));
    const std::vector<Piece> before = Pieces();

    ASSERT_TRUE(Search().Start(SilenceOptions{}));
    EXPECT_TRUE(Search().isRunning());
    QProgressDialog* busy = Search().progress();
    ASSERT_NE(busy, nullptr);
    EXPECT_TRUE(busy->isVisible());
    EXPECT_FALSE(Search().Start(SilenceOptions{})) << "a second scan started";
    QPushButton* findButton = Button(QStringLiteral("Find silences..."));
    ASSERT_NE(findButton, nullptr);
    EXPECT_FALSE(findButton->isEnabled());
    QPushButton* cancel = busy->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    ASSERT_TRUE(WaitUntil([this] { return !Search().isRunning(); }, kScanLimitMs));
    EXPECT_EQ(Search().progress(), nullptr);
    EXPECT_TRUE(findButton->isEnabled());
    EXPECT_TRUE(MessageTexts().isEmpty()) << MessageTexts().join('\n').toStdString();
    const std::vector<Piece> after = Pieces();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].start, before[i].start);

    // A scan after the cancelled one runs to its end.
    ASSERT_TRUE(Search().Start(SilenceOptions{}));
    ASSERT_TRUE(WaitUntil([this] { return !Search().isRunning(); }, kScanLimitMs));
    ASSERT_EQ(Pieces().size(), 2u) << MessageTexts().join('\n').toStdString();
    EXPECT_NEAR(Pieces()[1].start, 21.5, 0.010);
}

// The dialog takes only usable numbers; a refused one is told and the
// dialog stays open on it.
TEST_F(SplitterPointsTest, TheSilenceDialogRefusesUnusableNumbers) {
    struct Case {
        QString threshold;
        QString minimum;
        bool accepted;
        const char* message;
    };
    const Case cases[] = {
        {QStringLiteral("-42,5"), QStringLiteral("0.5"), true, ""},
        {QStringLiteral("0"), QStringLiteral("2"), false, "threshold"},
        {QStringLiteral("loud"), QStringLiteral("2"), false, "threshold"},
        {QStringLiteral("-50"), QStringLiteral("0"), false, "minimum silence"},
        {QStringLiteral("-50"), QStringLiteral(""), false, "minimum silence"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threshold.toStdString() + " / " + c.minimum.toStdString());
        m_messages->clear();
        SilenceDialog dialog(SilenceOptions{}, m_dlg.get());
        EXPECT_EQ(dialog.thresholdBox().text(), QStringLiteral("-50"));
        EXPECT_EQ(dialog.minimumBox().text(), QStringLiteral("2"));
        dialog.thresholdBox().setText(c.threshold);
        dialog.minimumBox().setText(c.minimum);
        dialog.leaveOutBox().setChecked(true);
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(MessageTexts().isEmpty());
            EXPECT_DOUBLE_EQ(dialog.options().search.thresholdDb, -42.5);
            EXPECT_DOUBLE_EQ(dialog.options().search.minSeconds, 0.5);
            EXPECT_TRUE(dialog.options().leaveOut);
        } else {
            ASSERT_EQ(MessageTexts().size(), 1);
            EXPECT_TRUE(MessageTexts()[0].contains(QString::fromUtf8(c.message)))
                << MessageTexts()[0].toStdString();
            EXPECT_FALSE(dialog.options().leaveOut);
        }
    }
}

}  // namespace
