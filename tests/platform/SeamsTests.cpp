/*
 * Tests for the platform seams between dialog code and the desktop: message boxes, file choosers,
 * opening targets with the shell, and tooltips. Once constructed, the recorder and answer objects
 * (MessageBoxRecorder, ChooserAnswers, ShellOpenRecorder) catch the calls, log their arguments and
 * hand back queued or preset answers, so most tests need no real window. The save-chooser test is
 * the exception: it drives a real QFileDialog from a zero-delay timer that fires inside the
 * dialog's modal event loop. Pipe-separated filter strings are converted to the file dialog's
 * "Name (patterns)" form.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include "DialogTemplate.h"
#include "FileChoosers.h"
#include "MessageBox.h"
#include "QStringPrinter.h"
#include "ShellOpen.h"
#include "ToolTips.h"

using namespace platform;

TEST(MessageBox, RecorderTakesTextOwnerAndTheDefaultCaption) {
    QWidget owner;
    MessageBoxRecorder recorder;
    // No caption is passed, so the recorded caption must be DefaultMessageCaption; the non-ASCII
    // text must arrive unchanged.
    EXPECT_EQ(ShowMessageBox(&owner, QString::fromUtf8("转化失败!")), kIdOk);
    EXPECT_EQ(ShowMessageBox(nullptr, "Done", "Own caption", MessageIcon::Exclamation), kIdOk);
    ASSERT_EQ(recorder.calls().size(), 2u);
    EXPECT_EQ(recorder.calls()[0].owner, &owner);
    EXPECT_EQ(recorder.calls()[0].text, QString::fromUtf8("转化失败!"));
    EXPECT_EQ(recorder.calls()[0].caption, DefaultMessageCaption());
    // Keeps the caption check from passing merely because both captions are empty.
    EXPECT_FALSE(DefaultMessageCaption().isEmpty());
    EXPECT_EQ(recorder.calls()[1].owner, nullptr);
    EXPECT_EQ(recorder.calls()[1].caption, "Own caption");
    EXPECT_EQ(recorder.calls()[1].icon, MessageIcon::Exclamation);
}

TEST(FileChoosers, ConvertsPipeFiltersForTheFileDialog) {
    struct Case {
        const char* pipe;
        const char* expected;
    } const cases[] = {
        {"All audio files|*.aac;*.ac3;*.mp3|MP3 files(*.mp3)|*.mp3|All files (*.*)|*.*|",
         "All audio files (*.aac *.ac3 *.mp3);;MP3 files(*.mp3) (*.mp3);;All files (*.*) (*)"},
        {"Only|*.wav", "Only (*.wav)"},  // no closing bar
        {"", ""},
        {"Dangling|", "Dangling ()"},
    };
    for (const Case& c : cases) {
        // In the first case "*.aac;*.ac3;*.mp3" becomes "(*.aac *.ac3 *.mp3)", entries are joined
        // with ";;" and "*.*" becomes "*". A trailing bar adds no empty entry, and a name with no
        // pattern gets "()".
        EXPECT_EQ(ConvertFilterString(QString::fromUtf8(c.pipe)), QString::fromUtf8(c.expected))
            << c.pipe;
    }
}

TEST(FileChoosers, AnswersComeInOrderThenCancel) {
    QWidget owner;
    ChooserAnswers answers;
    answers.QueueFiles(QStringList{"/a.mp3", "/b.wav"});
    answers.QueueFolder(QString("/music"));

    EXPECT_EQ(ChooseOpenFiles(&owner, "MP3|*.mp3|"), (QStringList{"/a.mp3", "/b.wav"}));
    // Only one file answer was queued, so the second call reads as a cancel and returns nullopt.
    EXPECT_EQ(ChooseOpenFiles(&owner, "MP3|*.mp3|"), std::nullopt);
    EXPECT_EQ(BrowseForFolder(nullptr, "Please select output folder:"), QString("/music"));
    EXPECT_EQ(BrowseForFolder(nullptr, "again"), std::nullopt);

    // Cancelled calls are recorded too, so there are two requests of each kind.
    ASSERT_EQ(answers.fileRequests().size(), 2u);
    EXPECT_EQ(answers.fileRequests()[0].owner, &owner);
    EXPECT_EQ(answers.fileRequests()[0].filter, "MP3|*.mp3|");
    ASSERT_EQ(answers.folderRequests().size(), 2u);
    EXPECT_EQ(answers.folderRequests()[0].title, "Please select output folder:");
}

// The real save chooser: it opens on the proposed name under the filter of
// its extension, a name typed bare gets the chosen filter's extension, and
// switching the filter switches the extension of a name that has one of
// the filters' extensions.
TEST(FileChoosers, TheSaveChooserKeepsTheNameAndTheFilterAgreed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString filter = "Cue sheets|*.cue|Label files|*.txt|";
    struct Case {
        const char* proposed;
        int filterIndex;    // chosen in the dialog; -1 leaves the first shown
        const char* typed;  // typed over the name; empty keeps it
        const char* shownFilter;
        const char* chosen;
    } const cases[] = {
        {"live.cue", -1, "", "Cue sheets (*.cue)", "live.cue"},
        {"live.txt", -1, "", "Label files (*.txt)", "live.txt"},
        {"live.cue", -1, "points", "Cue sheets (*.cue)", "points.cue"},
        {"live.cue", 1, "", "Cue sheets (*.cue)", "live.txt"},
        {"live.cue", 1, "mine", "Cue sheets (*.cue)", "mine.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.proposed) + " -> " + c.chosen);
        QString shown;
        bool answered = false;
        // A zero-delay timer fires once an event loop runs, here the chooser's modal loop inside
        // ChooseSaveFile, so activeModalWidget is the chooser.
        QTimer::singleShot(0, [&] {
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (chooser == nullptr) return;
            shown = chooser->selectedNameFilter();
            if (c.filterIndex >= 0) {
                // "fileTypeCombo" and "fileNameEdit" are child widgets of the widget-based
                // QFileDialog; a native dialog would have neither.
                auto* kinds = chooser->findChild<QComboBox*>("fileTypeCombo");
                if (kinds == nullptr) return;
                kinds->setCurrentIndex(c.filterIndex);
                // Both, as a click on an item gives them.
                emit kinds->activated(c.filterIndex);
                emit kinds->textActivated(kinds->currentText());
            }
            if (*c.typed != '\0') {
                auto* name = chooser->findChild<QLineEdit*>("fileNameEdit");
                if (name == nullptr) return;
                name->setText(QString::fromUtf8(c.typed));
            }
            answered = true;
            // Accepting has the same effect as the user confirming the dialog.
            static_cast<QDialog*>(chooser)->accept();
        });
        const std::optional<QString> chosen =
            ChooseSaveFile(nullptr, filter, "Export", dir.filePath(QString::fromUtf8(c.proposed)));
        ASSERT_TRUE(answered) << "no save chooser of widgets was shown";
        EXPECT_EQ(shown, QString::fromUtf8(c.shownFilter));
        // In case 4, choosing filter index 1 turns "live.cue" into "live.txt". In case 5, the bare
        // "mine" typed under that filter becomes "mine.txt".
        EXPECT_EQ(chosen, dir.filePath(QString::fromUtf8(c.chosen)));
    }
}

TEST(ShellOpen, FoldersBecomeFileUrlsAndAddressesStayAsTheyAre) {
    struct Case {
        const char* target;
        const char* url;
    } const cases[] = {
        {"https://example.org/howto.html", "https://example.org/howto.html"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
        {"/home/user/Music/", "file:///home/user/Music"},
        {"/tmp/with space", "file:///tmp/with space"},
    };
    for (const Case& c : cases) {
        // A local folder becomes a file URL without its trailing slash; a space stays as it is in
        // the string form.
        EXPECT_EQ(ShellTargetUrl(c.target).toString(), c.url) << c.target;
    }
    // A relative path resolves against the process's current directory.
    EXPECT_EQ(ShellTargetUrl("relative/dir"),
              QUrl::fromLocalFile(QDir::currentPath() + "/relative/dir"));
}

TEST(ShellOpen, RecorderSeesEveryTargetAndGivesItsAnswer) {
    ShellOpenRecorder recorder;
    // The recorder answers true until setResult changes it, and logs each target together with the
    // URL made from it.
    EXPECT_TRUE(ShellOpen("/tmp"));
    recorder.setResult(false);
    EXPECT_FALSE(ShellOpen("https://example.org/"));
    ASSERT_EQ(recorder.targets().size(), 2u);
    EXPECT_EQ(recorder.targets()[1], "https://example.org/");
    EXPECT_EQ(recorder.urls()[0], QUrl::fromLocalFile("/tmp"));
}

TEST(ToolTips, TableSetsTipsByIdAndCountsMissingIds) {
    QDialog dialog;
    BuildControls(&dialog, {{1, ControlKind::PushButton, "OK", 0, 0, 10, 10},
                            {2, ControlKind::PushButton, "Cancel", 10, 0, 10, 10}});
    // The return value counts table ids that have no control: only id 3 here.
    EXPECT_EQ(ApplyToolTips(&dialog, {{1, "确定"}, {2, "取消"}, {3, "nobody"}}), 1);
    EXPECT_EQ(FindControl(&dialog, 1)->toolTip(), QString::fromUtf8("确定"));
    EXPECT_EQ(FindControl(&dialog, 2)->toolTip(), QString::fromUtf8("取消"));
}
