// Convert and Merge: the checks before a job, the job described as a value and
// started, and the progress dialog shown while the job monitor follows it.
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidgetItem>
#include <utility>
#include <vector>

#include "AVConvert.h"
#include "CCheckListCtrl.h"
#include "ComboText.h"
#include "GlobalEngine.h"
#include "JobMessages.h"
#include "KelvaroDlg.h"
#include "KelvaroIds.h"
#include "MessageBox.h"
#include "PathProblems.h"
#include "PathRules.h"
#include "TimeCode.h"

using namespace kelvaro;

QString CKelvaroDlg::OutputFormatText() const {
    return platform::SelectedText(m_formatCombo);
}

bool CKelvaroDlg::CheckOutputFolder() {
    // The bare separator names no output folder: the command quietly does nothing.
    if (m_outputFolder == QString(QChar(kPathSeparator))) return false;
    // Named, with what is wrong with it, before any job starts.
    const std::string folder = m_outputFolder.toStdString();
    if (const std::string problem = OutputFolderProblem(folder, folder); !problem.empty()) {
        QString message = QString::fromStdString(problem);
        message[0] = message[0].toUpper();
        platform::ShowMessageBox(this, message + QStringLiteral(". Please choose another folder."));
        return false;
    }
    return true;
}

AVConvert* CKelvaroDlg::BeginJob() {
    AVConvert* engine = EnsureEngine();
    // A stopped job's worker has returned before its dialog closed; this
    // only joins its thread.
    engine->WaitForWorker();
    return engine;
}

void CKelvaroDlg::FollowJob(JobKind kind, std::vector<int> entryRows, int intervalMs,
                            std::optional<JobEncoding> encoding) {
    // A stopped join's rows say how much of each is in the kept file.
    const auto stoppedRows =
        connect(&m_monitor, &JobMonitor::rowStopped, this, [this](int row, double keptSeconds) {
            QTreeWidgetItem* item = m_list->topLevelItem(row);
            if (item == nullptr) return;
            item->setText(kListStatusColumn, StoppedRowText(keptSeconds));
            item->setToolTip(kListStatusColumn, QString());
        });
    m_monitor.Start(EnsureEngine(), kind, std::move(entryRows), intervalMs, encoding);
    m_progressDlg.Run(m_monitor, this);
    disconnect(stoppedRows);
}

void CKelvaroDlg::OnConvert() {
    UpdateData(true);
    StopPlayback();
    if (!m_preview.hasFile()) {
        platform::ShowMessageBox(this, QStringLiteral("Add file first!"));
        return;
    }
    // Times typed but not yet committed count; a box that holds no time is
    // named, and nothing is converted.
    const std::pair<QLineEdit*, const char*> boxes[] = {{m_startEdit, "Start Point"},
                                                        {m_endEdit, "End Point"}};
    for (const auto& [edit, name] : boxes) {
        if (!CommitTimeBox(edit)) {
            platform::ShowMessageBox(this, QStringLiteral("%1: \"%2\" is not a time: %3.")
                                               .arg(QString::fromUtf8(name), edit->text(),
                                                    QString::fromUtf8(kTimeCodeForms)));
            edit->setFocus();
            return;
        }
    }
    if (const QString problem = m_preview.RangeProblem(); !problem.isEmpty()) {
        platform::ShowMessageBox(this, problem);
        return;
    }
    const std::optional<FadeSeconds> fades = CheckedFades();
    if (!fades) return;
    if (!CheckOutputFolder()) return;
    m_lastOutputFolder = m_outputFolder;

    // The cut carries the cutter's own choice: none keeps the source's bit
    // rate, rate and channels (its frames are copied when it is an MP3);
    // nothing the joiner chose applies.
    const std::optional<JobEncoding> encoding = CutEncoding();
    CutJob job{m_preview.file().toStdString(), m_lastOutputFolder.toStdString(),
               MsToEngineSeconds(m_preview.startMs()), MsToEngineSeconds(m_preview.endMs()),
               encoding};
    job.fades = *fades;
    BeginJob()->Start(job);
    FollowJob(JobKind::Cut, {}, kCutMonitorIntervalMs, encoding);
}

void CKelvaroDlg::OnMerge() {
    UpdateData(true);
    StopPlayback();
    const int rows = m_list->topLevelItemCount();
    if (rows < 1) {
        platform::ShowMessageBox(this, QStringLiteral("please add file first!"));
        return;
    }
    if (rows > kMaxJobRows) {
        platform::ShowMessageBox(
            this, QStringLiteral("Too many files: at most 9999 files can be joined at once."));
        return;
    }

    std::vector<int> entryRows(size_t(rows), -1);
    int checked = 0;
    for (int row = 0; row < rows; ++row) {
        if (m_list->GetCheck(row)) {
            ++checked;
            entryRows[size_t(row)] = row;
        }
    }
    if (checked < 2) {
        platform::ShowMessageBox(this, QStringLiteral("At least select two files!"));
        return;
    }
    const std::optional<double> crossfade = CheckedCrossfade();
    if (!crossfade) return;
    if (!CheckOutputFolder()) return;

    m_lastOutputFolder = m_outputFolder;

    JoinJob job;
    job.outputFolder = m_lastOutputFolder.toStdString();
    job.extension = ExtensionFromFormatText(OutputFormatText().toStdString());
    // None keeps the files' own settings (their frames are copied).
    job.encoding = JoinEncoding();
    job.crossfadeSeconds = *crossfade;
    job.rows.resize(size_t(rows));
    for (int entry = 0; entry < rows; ++entry) {
        if (entryRows[size_t(entry)] < 0) continue;
        job.rows[size_t(entry)] = {
            JoinerItemText(entry, kListPathColumn).toStdString(),
            MsToEngineSeconds(ParseTimeCode(JoinerItemText(entry, kListStartColumn).toStdString())),
            MsToEngineSeconds(ParseTimeCode(JoinerItemText(entry, kListEndColumn).toStdString()))};
    }
    AVConvert* engine = BeginJob();
    if (!engine->Start(job)) {
        // The engine refused the job before writing anything; its reason says why.
        for (const std::string& reason : engine->m_entryReasons) {
            if (!reason.empty()) {
                platform::ShowMessageBox(this, QString::fromStdString(reason));
                break;
            }
        }
        return;
    }
    FollowJob(JobKind::Join, std::move(entryRows), kJoinMonitorIntervalMs, job.encoding);
}
