// Add and Remove in both tabs, with real files probed by the real engine.
#include <QKeyEvent>
#include <QTest>

#include "CCheckListCtrl.h"
#include "DialogTemplate.h"
#include "KelvaroIds.h"
#include "PreviewController.h"
#include "WindowTestSupport.h"

using namespace kelvaro;

class MediaListTest : public WindowTest {
protected:
    CCheckListCtrl* List() { return platform::Control<CCheckListCtrl>(m_dlg.get(), kJoinList); }
    QString Cell(int row, int column) { return List()->topLevelItem(row)->text(column); }
    int Rows() { return List()->topLevelItemCount(); }
    std::string Source() { return m_dlg->preview().file().toStdString(); }
    PreviewController::PlayState State() { return m_dlg->preview().state(); }
};

TEST_F(MediaListTest, JoinerAppendsCheckedReadyRowsInOrder) {
    const std::string a = Tone("a.wav", 2.0);
    const std::string b = Tone("b.wav", 3.5);
    // Over 36 minutes the end in microseconds no longer fits 32 bits.
    const std::string longFile = m_dir.file("long.wav");
    ASSERT_TRUE(testsupport::RunFfmpeg({"-f", "lavfi", "-i", "anullsrc=r=8000:cl=mono", "-t",
                                        "2220", "-c:a", "pcm_u8", longFile}));
    SelectTab(CKelvaroDlg::kJoinerTab);
    AddFiles({QString::fromStdString(a)});
    AddFiles({QString::fromStdString(b), QString::fromStdString(longFile)});

    EXPECT_TRUE(m_messages->calls().empty()) << MessageTexts().join('|').toStdString();
    ASSERT_EQ(Rows(), 3);
    const struct {
        std::string path;
        const char* end;
    } rows[] = {{a, "00:00:02.000"}, {b, "00:00:03.500"}, {longFile, "00:37:00.000"}};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(Cell(row, 0).toStdString(), rows[row].path);
        EXPECT_EQ(Cell(row, 1), "00:00:00.000") << row;
        EXPECT_EQ(Cell(row, 2), rows[row].end) << row;
        EXPECT_EQ(Cell(row, 3), "MP3-MPEG Layer-3 Audio(*.mp3)");
        EXPECT_EQ(Cell(row, 4), "Ready");
        // Each row's length; these rows run to their ends.
        EXPECT_EQ(Cell(row, 5), rows[row].end) << row;
        EXPECT_TRUE(List()->GetCheck(row)) << row;
    }
    // The header totals the checked rows.
    EXPECT_EQ(List()->headerItem()->text(5), "00:37:05.500");
    ASSERT_EQ(m_dlg->fileRecords().size(), 3u);
    EXPECT_EQ(m_dlg->fileRecords()[2].filePath.toStdString(), longFile);
    EXPECT_EQ(m_dlg->fileRecords()[2].status, 0);
    // The joiner does not touch the cutter's source or start the player.
    EXPECT_TRUE(Source().empty());
    EXPECT_EQ(State(), PreviewController::PlayState::Stopped);
}

// Every file of a batch is tried: a refused one in the middle keeps none of
// the others out, and one message at the end names each refused file.
TEST_F(MediaListTest, RefusedFileInABatchKeepsTheOthers) {
    const std::string first = Tone("first.wav", 1.0);
    const std::string bad = Broken("bad.mp3");
    const std::string third = Tone("third.wav", 1.0);
    for (int tab : {CKelvaroDlg::kJoinerTab, CKelvaroDlg::kCutterTab}) {
        SCOPED_TRACE(tab);
        m_messages->clear();
        SelectTab(tab);
        const int rowsBefore = Rows();
        const size_t recordsBefore = m_dlg->fileRecords().size();
        AddFiles({QString::fromStdString(first), QString::fromStdString(bad),
                  QString::fromStdString(third)});

        ASSERT_EQ(MessageTexts().size(), 1);
        EXPECT_TRUE(MessageTexts()[0].startsWith("bad.mp3 cannot be added: "))
            << MessageTexts()[0].toStdString();
        EXPECT_EQ(m_dlg->fileRecords().size(), recordsBefore + 2);
        if (tab == CKelvaroDlg::kJoinerTab) {
            ASSERT_EQ(Rows(), rowsBefore + 2);
            EXPECT_EQ(Cell(rowsBefore, 0).toStdString(), first);
            EXPECT_EQ(Cell(rowsBefore + 1, 0).toStdString(), third);
        } else {
            // Of the files the cutter was given, the last good one is loaded.
            EXPECT_EQ(Source(), third);
        }
    }

    // Several refused files: still one message, each file on its own line.
    m_messages->clear();
    SelectTab(CKelvaroDlg::kJoinerTab);
    const int rowsBefore = Rows();
    AddFiles({QString::fromStdString(Broken("one.mp3")), QString::fromStdString(first),
              QString::fromStdString(Broken("two.wav"))});
    ASSERT_EQ(MessageTexts().size(), 1);
    const QStringList lines = MessageTexts()[0].split('\n');
    ASSERT_EQ(lines.size(), 3) << MessageTexts()[0].toStdString();
    EXPECT_EQ(lines[0], "2 files cannot be added:");
    EXPECT_TRUE(lines[1].startsWith("one.mp3: it cannot be")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("two.wav: it cannot be")) << lines[2].toStdString();
    EXPECT_EQ(Rows(), rowsBefore + 1);
}

TEST_F(MediaListTest, CutterTakesTheLastFileAndPlaysIt) {
    const std::string a = Tone("a.wav", 2.0);
    const std::string b = Tone("b.wav", 6.0);
    AddFiles({QString::fromStdString(a), QString::fromStdString(b)});

    EXPECT_EQ(Source(), b);
    EXPECT_EQ(Rows(), 0);
    EXPECT_TRUE(Enabled(kPlay));
    EXPECT_TRUE(Enabled(kStop));
    EXPECT_TRUE(Enabled(kSlider));
    EXPECT_EQ(State(), PreviewController::PlayState::Playing);
    EXPECT_EQ(Text(kStartEdit), "00:00:00.000");
    EXPECT_EQ(Text(kEndEdit), "00:00:06.000");
    EXPECT_EQ(Text(kClipTime), "00:00:06.000");
    // The dummy audio driver consumes audio at the real rate.
    EXPECT_TRUE(WaitUntil([this] { return m_dlg->preview().positionMs() >= 300; }, 5000))
        << m_dlg->preview().positionMs();
    EXPECT_EQ(Text(kDuration), "/ 00:00:06.000");
}

// A refused file loses nothing: the cutter keeps its file and points. The
// message says why the file was refused.
TEST_F(MediaListTest, RefusedFileKeepsTheLoadedFileAndSaysWhy) {
    const std::string good = Tone("good.wav", 3.0);
    AddFiles({QString::fromStdString(good)});
    ASSERT_EQ(Source(), good);
    m_dlg->preview().SetStart(1000);

    // A video without sound, and bytes no demuxer reads.
    const std::string silentVideo = m_dir.file("silent.mp4");
    ASSERT_TRUE(testsupport::RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=5", "-t", "1",
                                        "-c:v", "mpeg4", silentVideo}));
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {silentVideo, "silent.mp4 cannot be added: it holds no audio stream."},
        {Broken("bad.wav"),
         "bad.wav cannot be added: it cannot be read as a media file (Invalid data found when "
         "processing input)."},
    };
    for (const auto& c : cases) {
        m_messages->clear();
        AddFiles({QString::fromStdString(c.path)});
        EXPECT_EQ(MessageTexts(), QStringList{c.message});
        EXPECT_EQ(Source(), good);
        EXPECT_EQ(Text(kStartEdit), "00:00:01.000");
    }
}

TEST_F(MediaListTest, CancelledChooserChangesNothing) {
    const std::string good = Tone("good.wav", 1.0);
    AddFiles({QString::fromStdString(good)});
    m_choosers->QueueFiles(std::nullopt);
    m_dlg->OnAddFiles();
    EXPECT_EQ(Source(), good);
    ASSERT_EQ(m_choosers->fileRequests().size(), 2u);
    // Video containers whose sound can be cut are offered, and "All files"
    // shows names without an extension too.
    const QString filter = m_choosers->fileRequests()[1].filter;
    EXPECT_TRUE(filter.startsWith("Audio and video files|*.mp3;")) << filter.toStdString();
    for (const char* type : {"*.mp4;", "*.mkv;", "*.webm;", "*.wav;", "*.flac;"}) {
        EXPECT_TRUE(filter.contains(type)) << type;
    }
    EXPECT_TRUE(filter.endsWith("|All files|*|")) << filter.toStdString();
}

TEST_F(MediaListTest, DeleteRemovesTheSelectedRowAndSelectsItsNeighbour) {
    SelectTab(CKelvaroDlg::kJoinerTab);
    const std::string tone = Tone("t.wav", 1.0);
    AddFiles(
        {QString::fromStdString(tone), QString::fromStdString(tone), QString::fromStdString(tone)});
    ASSERT_EQ(Rows(), 3);
    List()->clearSelection();
    List()->setFocus();

    // No selection: nothing happens.
    QTest::keyClick(List(), Qt::Key_Delete);
    EXPECT_EQ(Rows(), 3);

    // The last row goes; the one before it becomes the selection.
    List()->topLevelItem(2)->setText(4, "third");
    List()->topLevelItem(1)->setText(4, "second");
    List()->topLevelItem(2)->setSelected(true);
    QTest::keyClick(List(), Qt::Key_Delete);
    ASSERT_EQ(Rows(), 2);
    ASSERT_EQ(List()->selectedItems().size(), 1);
    EXPECT_EQ(List()->selectedItems()[0]->text(4), "second");

    // A middle row goes; the row that moved into its place is selected.
    List()->clearSelection();
    List()->topLevelItem(0)->setSelected(true);
    m_dlg->OnRemove();
    ASSERT_EQ(Rows(), 1);
    EXPECT_TRUE(List()->topLevelItem(0)->isSelected());
    EXPECT_EQ(List()->topLevelItem(0)->text(4), "second");
    EXPECT_EQ(m_dlg->fileRecords().size(), 3u);
}
