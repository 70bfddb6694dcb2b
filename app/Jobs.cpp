// Convert and Merge: the checks before a job, the job described as a value and
// started, and the progress dialog shown while the run monitor follows it.
#include <SDL.h>

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>

#include "AVConvert.h"
#include "CCheckListCtrl.h"
#include "ComboText.h"
#include "GlobalEngine.h"
#include "KelvaroDlg.h"
#include "KelvaroIds.h"
#include "MessageBox.h"
#include "OutputSettings.h"
#include "PathRules.h"
#include "TimeCode.h"

using namespace kelvaro;

QString CKelvaroDlg::OutputFormatText() const {
    return platform::SelectedText(m_formatCombo);
}

bool CKelvaroDlg::CheckOutputFolder() {
    // The bare separator names no output folder: the command quietly does nothing.
    if (m_outputFolder == QString(QChar(kPathSeparator))) return false;
    if (!QFileInfo(m_outputFolder).isDir()) {
        platform::ShowMessageBox(this, QStringLiteral("The folder that you selected does not "
                                                      "exit.Please specify a different folder!"));
        return false;
    }
    return true;
}

AVConvert* CKelvaroDlg::BeginJob() {
    AVConvert* engine = EnsureEngine();
    // A stopped job may still be writing its last file.
    engine->WaitForWorker();
    // The workers let go of SDL where a job's entries end, as the preview
    // player opens its device afresh each time.
    engine->SetWorkerEndHook([] { SDL_Quit(); });
    m_completedCount = 0;
    return engine;
}

void CKelvaroDlg::FollowJob(int monitorIntervalMs) {
    m_timers.SetTimer(kRunMonitorTimer, monitorIntervalMs);
    m_progressDlg.DoModal(this);
}

void CKelvaroDlg::OnConvert() {
    UpdateData(true);
    StopPlayback();
    if (m_sourcePath.isEmpty()) {
        platform::ShowMessageBox(this, QStringLiteral("Add file first!"));
        return;
    }
    if (!CheckOutputFolder()) return;
    m_lastOutputFolder = m_outputFolder;

    AVConvert* engine = BeginJob();
    // Bit rate, rate and channels stay as the last probe (or join) left them.
    engine->Start(CutJob{m_sourcePath.toStdString(), m_lastOutputFolder.toStdString(),
                         MsToEngineSeconds(ParseTimeCode(m_startEdit->text().toStdString())),
                         MsToEngineSeconds(ParseTimeCode(m_endEdit->text().toStdString()))});
    FollowJob(kCutMonitorIntervalMs);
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

    m_jobRows.fill(-1);
    int checked = 0;
    for (int row = 0; row < rows; ++row) {
        if (m_list->GetCheck(row)) {
            ++checked;
            m_jobRows[row] = row;
        }
    }
    if (checked < 2) {
        platform::ShowMessageBox(this, QStringLiteral("At least select two files!"));
        return;
    }
    if (!CheckOutputFolder()) return;
    m_lastOutputFolder = m_outputFolder;

    JoinJob job;
    job.outputFolder = m_lastOutputFolder.toStdString();
    job.extension = ExtensionFromFormatText(OutputFormatText().toStdString());
    job.encoding = {g_outputSettings.audioBitRate, g_outputSettings.sampleRate,
                    g_outputSettings.channels};
    job.rows.resize(size_t(rows));
    for (int entry = 0; entry < rows; ++entry) {
        if (m_jobRows[entry] < 0) continue;
        job.rows[size_t(entry)] = {
            JoinerItemText(entry, kListPathColumn),
            MsToEngineSeconds(ParseTimeCode(JoinerItemText(entry, kListStartColumn))),
            MsToEngineSeconds(ParseTimeCode(JoinerItemText(entry, kListEndColumn)))};
    }
    // A checked file without an extension abandons the join.
    if (!BeginJob()->Start(job)) return;
    FollowJob(kJoinMonitorIntervalMs);
}
