// Convert and Merge: the checks before a job, the job filled entry by entry,
// the worker started, and the progress dialog shown while the run monitor
// follows it.
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>

#include "AVConvert.h"
#include "CCheckListCtrl.h"
#include "GlobalEngine.h"
#include "KelvaroDlg.h"
#include "KelvaroIds.h"
#include "OutputSettings.h"
#include "PathRules.h"
#include "TimeCode.h"
#include "platform/ComboText.h"
#include "platform/MessageBox.h"

using namespace kelvaro;

namespace {

constexpr int32_t kMp3CodecId = 0x15001;
const char* const kMp3Extension = ".mp3";

}  // namespace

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

AVConvert* CKelvaroDlg::BeginJob(int32_t selectedCount, int32_t fileCount) {
    AVConvert* engine = EnsureEngine();
    // A stopped job may still be writing its last file.
    engine->WaitForWorker();
    m_completedCount = 0;
    engine->m_selectedCount = selectedCount;
    engine->m_fileCount = fileCount;
    engine->m_inputPaths.assign(fileCount, std::string());
    engine->m_outputPaths.assign(fileCount, std::string());
    engine->m_percent = -1;
    return engine;
}

void CKelvaroDlg::RunJob(AVConvert& engine, void (AVConvert::*startWorker)(),
                         int monitorIntervalMs) {
    engine.m_currentIndex = -1;
    engine.m_stopRequested = false;
    engine.m_percent = 0;
    (engine.*startWorker)();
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

    AVConvert* engine = BeginJob(0, 1);

    const std::string source = m_sourcePath.toStdString();
    engine->m_inputPaths[0] = source;
    const int32_t start = ParseTimeCode(m_startEdit->text().toStdString());
    const int32_t end = ParseTimeCode(m_endEdit->text().toStdString());
    engine->m_clipStart[0] = MsToEngineSeconds(start);
    engine->m_clipEnd[0] = MsToEngineSeconds(end);
    engine->m_clipLength[0] = engine->m_clipEnd[0] - engine->m_clipStart[0];

    // A name without an extension leaves the output path empty; the worker
    // then fails the entry.
    if (const std::optional<std::string> base = BaseNameOf(FileNameOf(source))) {
        engine->m_videoOutputEnabled = false;
        engine->m_outputPaths[0] =
            OutputPathFor(m_lastOutputFolder.toStdString(), *base, kMp3Extension);
        engine->m_audioCodecId = kMp3CodecId;
    }

    RunJob(*engine, &AVConvert::StartCut, kCutMonitorIntervalMs);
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
    AVConvert* engine = BeginJob(checked, rows);
    engine->m_joinTotalSeconds = 0;

    const std::string extension = ExtensionFromFormatText(OutputFormatText().toStdString());
    for (int entry = 0; entry < rows; ++entry) {
        if (m_jobRows[entry] < 0) continue;
        const std::string path = JoinerItemText(entry, kListPathColumn);
        engine->m_inputPaths[entry] = path;
        engine->m_clipStart[entry] =
            MsToEngineSeconds(ParseTimeCode(JoinerItemText(entry, kListStartColumn)));
        engine->m_clipEnd[entry] =
            MsToEngineSeconds(ParseTimeCode(JoinerItemText(entry, kListEndColumn)));
        engine->m_joinTotalSeconds = static_cast<int32_t>(
            engine->m_clipEnd[entry] - engine->m_clipStart[entry] + engine->m_joinTotalSeconds);

        const std::optional<std::string> base = BaseNameOf(FileNameOf(path));
        // A checked file without an extension abandons the join.
        if (!base) return;
        engine->m_videoOutputEnabled = false;
        engine->m_outputPaths[entry] =
            OutputPathFor(m_lastOutputFolder.toStdString(), *base, extension);
        engine->m_audioBitRate = g_outputSettings.audioBitRate;
        engine->m_audioSampleRate = g_outputSettings.sampleRate;
        engine->m_audioChannels = g_outputSettings.channels;
        engine->m_audioCodecId = kMp3CodecId;
    }

    RunJob(*engine, &AVConvert::StartJoin, kJoinMonitorIntervalMs);
}
