// Add and Remove: the cutter's source file, the joiner's list rows and the
// record of every accepted file.
#include <QCoreApplication>
#include <QLineEdit>

#include "AVConvert.h"
#include "CCheckListCtrl.h"
#include "CControlButton.h"
#include "FileChoosers.h"
#include "GlobalEngine.h"
#include "KelvaroDlg.h"
#include "KelvaroIds.h"
#include "MessageBox.h"
#include "PathRules.h"
#include "Resources.h"
#include "TimeCode.h"

using namespace kelvaro;

namespace {

constexpr const char* kAddFilter =
    "All audio "
    "files|*.aac;*.ac3;*.aiff;*.ape;*.cue;*.mpa;*.au;*.flac;*.mp3;*.ogg;*.ra;*.ram;*.wav;*.cda;*."
    "m4a;*.wma|MP3 files(*.mp3)|*.mp3|All files (*.*)|*.*|";

}  // namespace

void CKelvaroDlg::OnAddFiles() {
    const int tab = CurrentTab();
    const std::optional<QStringList> chosen =
        platform::ChooseOpenFiles(this, QString::fromUtf8(kAddFilter));
    if (!chosen) return;
    if (tab == kCutterTab) m_sourcePath.clear();

    for (const QString& chosenPath : *chosen) {
        // Keeps the window painted while a long selection is probed.
        QCoreApplication::processEvents();
        AVConvert* engine = EnsureEngine();
        const std::string path = CollapseDoubledSeparators(chosenPath.toStdString());

        engine->m_probePath = path;
        if (engine->ProbeFile() < 0 || engine->m_defaultStartUs < 0 || engine->m_defaultEndUs < 0) {
            const QString name = QString::fromStdString(FileNameOf(path));
            platform::ShowMessageBox(
                this, QString::fromUtf8("文件:") + name + QString::fromUtf8(" 无效!"));
            return;
        }

        const QString start =
            QString::fromStdString(FormatTimeCode(EngineUsToMs(engine->m_defaultStartUs)));
        const QString end =
            QString::fromStdString(FormatTimeCode(EngineUsToMs(engine->m_defaultEndUs)));
        const QString duration = QString::number(EngineUsToMs(engine->m_durationUs));
        const QString qpath = QString::fromStdString(path);

        if (tab == kCutterTab) {
            m_sourcePath = qpath;
            SetPlayButtonBitmap(res::kBitmapPlayReady);
            m_stopButton->LoadStateBitmaps(res::kBitmapStopReady, res::kBitmapStopReady,
                                           res::kBitmapStopReady, res::kBitmapStopReady);
            m_playButton->setEnabled(true);
            m_stopButton->setEnabled(true);
        } else if (tab == kJoinerTab) {
            AppendJoinRow(qpath, start, end, duration);
        }
        m_fileRecords.push_back({0, qpath});
    }

    if (tab == kCutterTab) {
        // Stopped first, Play then loads the new file from its full range.
        StopPlayback();
        OnPlayPause();
    }
}

void CKelvaroDlg::AppendJoinRow(const QString& path, const QString& start, const QString& end,
                                const QString& duration) {
    if (QTreeWidgetItem* first = m_list->topLevelItem(0)) first->setSelected(false);
    auto* item = new QTreeWidgetItem(m_list);
    item->setText(kListPathColumn, path);
    item->setText(kListStartColumn, start);
    item->setText(kListEndColumn, end);
    item->setText(kListFormatColumn, OutputFormatText());
    item->setText(kListStatusColumn, QStringLiteral("Ready"));
    item->setText(kListDurationColumn, duration);
    m_list->SetCheck(m_list->topLevelItemCount() - 1, true);
    m_list->viewport()->update();
}

void CKelvaroDlg::RemoveSelectedRow() {
    const int count = m_list->topLevelItemCount();
    int row = 0;
    while (row < count && !m_list->topLevelItem(row)->isSelected()) ++row;
    if (row == count) return;

    delete m_list->takeTopLevelItem(row);
    m_list->viewport()->update();
    const int remaining = m_list->topLevelItemCount();
    if (remaining > 0) {
        QTreeWidgetItem* next = m_list->topLevelItem(std::min(row, remaining - 1));
        m_list->setCurrentItem(next);
        next->setSelected(true);
        m_list->setFocus();
    }
}

void CKelvaroDlg::OnRemove() {
    RemoveSelectedRow();
    StopPlayback();
    for (int id : {kPosition, kDuration, kStartEdit, kEndEdit, kClipTime}) {
        SetText(id, QString::fromUtf8(kZeroTimeCode));
    }
}
