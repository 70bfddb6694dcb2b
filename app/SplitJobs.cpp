// The splitter's commands in the window: its panel placed and hooked up, the
// points file chosen, a cue sheet given on the command line, and Split, which
// runs one cut per checked piece under the progress dialog.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>
#include <utility>

#include "AVConvert.h"
#include "CBitmapSlider.h"
#include "CCheckListCtrl.h"
#include "CueSheet.h"
#include "DialogTemplate.h"
#include "DialogUnits.h"
#include "FileChoosers.h"
#include "JobMessages.h"
#include "KelvaroDlg.h"
#include "KelvaroIds.h"
#include "MessageBox.h"
#include "SilenceSearchCommand.h"
#include "SplitPieceJob.h"
#include "SplitPointsExport.h"
#include "SplitterView.h"
#include "TimeCode.h"

using namespace kelvaro;

namespace {

constexpr const char* kPointsFilter =
    "Cue sheets and label files|*.cue;*.txt|Cue sheets(*.cue)|*.cue|Label files(*.txt)|*.txt|"
    "All files|*|";
// The exporter writes a cue sheet for a ".cue" name and a label file otherwise.
constexpr const char* kExportFilter = "Cue sheets|*.cue|Label files|*.txt|";

// The recording a cue sheet names in its first FILE line (see
// CueSheetRecording); empty when it names none or cannot be read. The reader
// checks the rest of the sheet against it once it is loaded.
QString CueRecording(const QString& cuePath) {
    // A cue sheet is a few kilobytes; a FILE line comes first in any real one.
    constexpr qint64 kReadBytes = 1 << 20;
    QFile file(cuePath);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const std::string text = file.read(kReadBytes).toStdString();
    return QString::fromStdString(CueSheetRecording(text, cuePath.toStdString()));
}

// What the pieces of one split came to, told in its end message.
struct SplitTally {
    QStringList written;
    // "name: reason" of each piece that failed.
    QStringList failed;
    // The piece a stop left unfinished, as far as it was cut; empty when none.
    QString kept;
    bool stopped = false;
    size_t ended = 0;
    // How the pieces that left a file were made, told once for them all.
    JobOutcome made;
    int madeCount = 0;

    SplitTally() { made.lossless = true; }

    void Add(const JobOutcome& outcome, const QString& name) {
        ++ended;
        const QString path = QString::fromStdString(outcome.path);
        if (outcome.result == JobOutcome::Result::Succeeded) {
            written << path;
        } else if (outcome.result == JobOutcome::Result::Stopped) {
            stopped = true;
            kept = path;
        } else {
            const QString reason = outcome.reasons.empty()
                                       ? QStringLiteral("it could not be written")
                                       : QString::fromStdString(outcome.reasons.front());
            failed << name + QStringLiteral(": ") + reason;
        }
        if (outcome.path.empty() || outcome.result == JobOutcome::Result::Failed) return;
        ++madeCount;
        made.framesEncoded += outcome.framesEncoded;
        made.framesInAll += outcome.framesInAll;
        if (!outcome.lossless && made.lossless) {
            made.lossless = false;
            made.reencodedAt = outcome.reencodedAt;
            made.reencodeReason = outcome.reencodeReason;
        }
    }

    QString Message(size_t checked) const {
        QString message =
            QStringLiteral("%1 of %2 pieces written").arg(written.size()).arg(checked);
        message +=
            written.isEmpty() ? QStringLiteral(".") : QStringLiteral(":\n") + written.join('\n');
        if (stopped) {
            message += kept.isEmpty()
                           ? QStringLiteral("\nStopped before the next piece was begun.")
                           : QStringLiteral("\nStopped; kept what was cut so far:\n") + kept;
        }
        if (!failed.isEmpty()) message += QStringLiteral("\nFailed:\n") + failed.join('\n');
        if (madeCount > 0) message += MakingLines(made);
        return message;
    }
};

}  // namespace

void CKelvaroDlg::SetUpSplitter() {
    m_splitter = new SplitterView(this, m_waveforms, m_preview);
    // From the tab strip down to the player's group, as wide as the waveform.
    const QWidget* group = platform::FindControl(this, kPreviewGroup);
    const int top = m_list->geometry().top();
    const int bottom = group->geometry().top() - platform::DialogUnitsToPixelsY(3);
    m_splitter->setGeometry(m_list->x(), top, m_list->width(), bottom - top);
    m_splitter->hide();
    connect(m_splitter, &SplitterView::openPointsRequested, this, &CKelvaroDlg::OnOpenPoints);
    connect(m_splitter, &SplitterView::splitRequested, this, &CKelvaroDlg::OnSplit);
    connect(m_splitter, &SplitterView::exportPointsRequested, this, &CKelvaroDlg::OnExportPoints);
    m_silenceSearch = std::make_unique<SilenceSearchCommand>(*this, *m_splitter, m_preview);
    connect(m_splitter, &SplitterView::findSilencesRequested, this, &CKelvaroDlg::OnFindSilences);
    connect(m_silenceSearch.get(), &SilenceSearchCommand::happened, this, &CKelvaroDlg::LogEvent);
    // A new file's empty plan is no news.
    connect(m_splitter, &SplitterView::planChanged, this, [this](int pieces) {
        if (pieces > 0) LogEvent(QStringLiteral("split-points pieces=%1").arg(pieces));
    });
    // Once per drag (on the release) or nudge, so that a script can wait for it.
    connect(m_splitter, &SplitterView::pointMoved, this, [this](int point, double seconds) {
        LogEvent(QStringLiteral("split-point-moved point=%1 at=%2")
                     .arg(point + 1)
                     .arg(QString::fromStdString(FormatTimeCode(int32_t(seconds * 1000.0 + 0.5)))));
    });
    // After the splitter has shown the new file (its connection comes first):
    // the cue sheet that asked for it gives its points.
    connect(&m_preview, &PreviewController::fileChanged, this, [this](const QString& path) {
        if (m_pendingPointsFile.isEmpty() || path.isEmpty()) return;
        const QString cue = std::exchange(m_pendingPointsFile, QString());
        m_splitter->LoadPointsFile(cue);
    });
}

void CKelvaroDlg::OnOpenPoints() {
    const std::optional<QStringList> chosen =
        platform::ChooseOpenFiles(this, QString::fromUtf8(kPointsFilter), QString(),
                                  m_settings.LastFolder(AppSettings::kAddFilesChooser));
    if (!chosen || chosen->isEmpty()) return;
    m_splitter->LoadPointsFile(chosen->first());
}

void CKelvaroDlg::OnExportPoints() {
    const SplitPlan plan = m_splitter->CurrentPlan();
    if (!m_preview.hasFile() || plan.pieces.empty()) {
        platform::ShowMessageBox(
            this, QStringLiteral("No split points to export: open a cue sheet or a label file, "
                                 "split every so long, find silences or add points first."));
        return;
    }
    const QFileInfo recording(m_preview.file());
    const QString proposed = recording.dir().filePath(recording.completeBaseName() + ".cue");
    const std::optional<QString> chosen = platform::ChooseSaveFile(
        this, QString::fromUtf8(kExportFilter), QStringLiteral("Export split points"), proposed);
    if (!chosen || chosen->isEmpty()) return;
    const PointsExport written =
        ExportSplitPoints(plan, recording.filePath().toStdString(), chosen->toStdString());
    if (!written.ok()) {
        LogEvent(QStringLiteral("points-export-failed"));
        platform::ShowMessageBox(this, QStringLiteral("The split points could not be exported.\n") +
                                           QString::fromStdString(written.error));
        return;
    }
    const QString path = QString::fromStdString(written.path);
    LogEvent(QStringLiteral("points-exported path=%1").arg(path));
    platform::ShowMessageBox(this, QStringLiteral("The split points were written to:\n") + path);
}

void CKelvaroDlg::OnFindSilences() {
    m_silenceSearch->Run();
}

void CKelvaroDlg::OpenCueSheet(const QString& cuePath) {
    m_tab->setCurrentIndex(kSplitterTab);
    const QString recording = CueRecording(cuePath);
    if (recording.isEmpty()) {
        platform::ShowMessageBox(
            this, QStringLiteral("%1 cannot be opened: it names no recording in a FILE line.")
                      .arg(QFileInfo(cuePath).fileName()));
        return;
    }
    m_pendingPointsFile = cuePath;
    AddPaths({recording}, true);
}

void CKelvaroDlg::OnSplit() {
    UpdateData(true);
    StopPlayback();
    if (!m_preview.hasFile()) {
        platform::ShowMessageBox(this, QStringLiteral("Add file first!"));
        return;
    }
    const std::vector<size_t> checked = m_splitter->CheckedPieces();
    if (checked.empty()) {
        platform::ShowMessageBox(
            this, QStringLiteral("No piece to write: open a cue sheet or a label file, or split "
                                 "every so long, and check the pieces to write."));
        return;
    }
    if (!CheckOutputFolder()) return;
    m_lastOutputFolder = m_outputFolder;

    const SplitPlan plan = m_splitter->CurrentPlan();
    // The splitter's own choice: none copies an MP3's frames into the pieces.
    const std::optional<JobEncoding> encoding = SplitEncoding();
    const std::string source = m_preview.file().toStdString();
    std::vector<CutJob> jobs;
    QStringList names;
    for (const size_t index : checked) {
        jobs.push_back(SplitPieceJob(plan, index, source, m_lastOutputFolder.toStdString()));
        jobs.back().encoding = encoding;
        names << QString::fromStdString(jobs.back().outputName);
    }

    // One progress dialog for the whole split, a row per piece: each piece's
    // cut starts when the one before has ended, until the last or a stop.
    size_t next = 0;
    const auto startNext = [&]() -> bool {
        if (next >= jobs.size()) return false;
        AVConvert* engine = BeginJob();
        engine->Start(jobs[next++]);
        m_monitor.Start(engine, JobKind::Cut, {}, kCutMonitorIntervalMs, encoding);
        return true;
    };
    SplitTally tally;
    const auto jobEnded = [&](const JobOutcome& outcome) {
        tally.Add(outcome, names[qsizetype(tally.ended)]);
    };
    startNext();
    m_progressDlg.RunSeries(m_monitor, this, {names, jobEnded, startNext});
    // Stop may also come as a piece completes: the pieces after it were not begun.
    tally.stopped = tally.stopped || tally.ended < jobs.size();
    LogEvent(QStringLiteral("split-ended written=%1 failed=%2 stopped=%3")
                 .arg(tally.written.size())
                 .arg(tally.failed.size())
                 .arg(tally.stopped ? 1 : 0));
    platform::ShowMessageBox(this, tally.Message(checked.size()));
}
