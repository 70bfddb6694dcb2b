// Add and Remove: the cutter's source file, the joiner's list rows and the
// record of every accepted file.
#include <QFileInfo>
#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "AVConvert.h"
#include "CCheckListCtrl.h"
#include "CControlButton.h"
#include "DialogTemplate.h"
#include "FileChoosers.h"
#include "FileLoader.h"
#include "GlobalEngine.h"
#include "KelvaroDlg.h"
#include "KelvaroIds.h"
#include "MessageBox.h"
#include "PathRules.h"
#include "Resources.h"
#include "TimeCode.h"

using namespace kelvaro;

namespace {

// Files are recognised by what they hold, not by their names: the first
// choice lists audio files and the video containers whose sound can be cut,
// and "All files" shows everything, names without an extension too.
constexpr const char* kAddFilter =
    "Audio and video "
    "files|*.mp3;*.wav;*.flac;*.ogg;*.oga;*.opus;*.m4a;*.aac;*.ac3;*.aiff;*.aif;*.ape;*.mpa;*.mp2;"
    "*.au;*.wma;*.wv;*.amr;*.mka;*.ra;*.mp4;*.m4v;*.mkv;*.webm;*.mov;*.avi;*.flv;*.wmv;*.mpg;*."
    "mpeg;*.ts;*.3gp|MP3 files(*.mp3)|*.mp3|All files|*|";

// Why Add refuses a file, in words the user can act on.
QString RefusalReason(const ProbedFile& file) {
    // The probe's own cause, when it gave one, in the user's words first.
    if (file.result < 0 && !file.error.empty()) {
        return QStringLiteral("it cannot be read as a media file (%1)")
            .arg(QString::fromStdString(file.error));
    }
    switch (file.result) {
        case 0:
            break;
        case -2:
            return QStringLiteral("no stream information could be read from it");
        default:
            return QStringLiteral("it cannot be opened as a media file");
    }
    if (!file.hasAudio()) return QStringLiteral("it holds no audio stream");
    return QStringLiteral("its length cannot be read");
}

QString TabName(int tab) {
    return tab == CKelvaroDlg::kJoinerTab ? QStringLiteral("joiner") : QStringLiteral("cutter");
}

}  // namespace

void CKelvaroDlg::OnAddFiles() {
    if (m_loader.isLoading()) return;
    const std::optional<QStringList> chosen =
        platform::ChooseOpenFiles(this, QString::fromUtf8(kAddFilter), QString(),
                                  m_settings.LastFolder(AppSettings::kAddFilesChooser));
    if (!chosen || chosen->isEmpty()) return;
    m_settings.SetLastFolder(AppSettings::kAddFilesChooser,
                             QFileInfo(chosen->first()).absolutePath());
    AddPaths(*chosen);
}

void CKelvaroDlg::AddPaths(const QStringList& chosen, bool cutterTakesFirst) {
    if (m_loader.isLoading() || chosen.isEmpty()) return;
    // The splitter takes its file as the cutter does: they share it.
    const int tab = CurrentTab() == kJoinerTab ? kJoinerTab : kCutterTab;
    std::vector<std::string> paths;
    for (const QString& chosenPath : chosen) {
        paths.push_back(CollapseDoubledSeparators(chosenPath.toStdString()));
    }
    // The files are probed on the loader's thread; OnFileProbed takes in each
    // result here as it comes.
    m_loadTab = tab;
    m_loadAccepted = 0;
    m_loadRefusals.clear();
    m_cutterPick.clear();
    m_cutterTakesFirst = cutterTakesFirst;
    if (m_loader.Start(std::move(paths))) SetLoading(true);
}

void CKelvaroDlg::OnFileProbed(const ProbedFile& file, bool last) {
    const int tab = m_loadTab;
    if (file.accepted()) {
        TakeInFile(file);
    } else {
        // The refused file changes nothing (the cutter keeps the file it has)
        // and stops nothing: the files after it are tried too.
        const QString name = QString::fromStdString(FileNameOf(file.path));
        m_loadRefusals << QStringLiteral("%1: %2").arg(name, RefusalReason(file));
    }
    if (!last) return;

    if (tab == kCutterTab && !m_cutterPick.isEmpty()) {
        // The new file starts playing with its points on the whole file.
        m_preview.Load(m_cutterPick, m_cutterPickMs);
        ShowCutterSource(m_cutterPickCodec);
        ShowSplitterSource(m_cutterPickCodec, QFileInfo(m_cutterPick).fileName());
        m_preview.PlayPause();
    }
    SetLoading(false);
    // A cue sheet's points wait for its own recording only.
    m_pendingPointsFile.clear();
    // Told once every file has been tried and the good ones are in.
    if (m_loadRefusals.size() == 1) {
        const int colon = m_loadRefusals[0].indexOf(QStringLiteral(": "));
        platform::ShowMessageBox(
            this, QStringLiteral("%1 cannot be added: %2.")
                      .arg(m_loadRefusals[0].left(colon), m_loadRefusals[0].mid(colon + 2)));
    } else if (m_loadRefusals.size() > 1) {
        platform::ShowMessageBox(
            this, QStringLiteral("%1 files cannot be added:\n").arg(m_loadRefusals.size()) +
                      m_loadRefusals.join(QLatin1Char('\n')));
    }
}

void CKelvaroDlg::TakeInFile(const ProbedFile& file) {
    const QString start = QString::fromStdString(FormatTimeCode(EngineUsToMs(file.defaultStartUs)));
    const QString end = QString::fromStdString(FormatTimeCode(EngineUsToMs(file.defaultEndUs)));
    const int32_t duration = EngineUsToMs(file.durationUs);
    const QString qpath = QString::fromStdString(file.path);

    // The cutter has its file already: the later good ones were only tried.
    if (m_loadTab == kCutterTab && m_cutterTakesFirst && !m_cutterPick.isEmpty()) return;
    if (m_loadTab == kCutterTab) {
        // Of several files chosen for the cutter, the last one is kept.
        m_cutterPick = qpath;
        m_cutterPickMs = duration;
        m_cutterPickCodec = file.audioCodecId;
        m_stopButton->LoadStateBitmaps(res::kBitmapStopReady, res::kBitmapStopReady,
                                       res::kBitmapStopReady, res::kBitmapStopReady);
        // Enabled with the other commands once the whole selection is in.
        m_playerButtonsReady = true;
    } else {
        AppendJoinRow(file, start, end);
    }
    m_fileRecords.push_back({0, qpath});
    ++m_loadAccepted;
    if (m_eventLog != nullptr) {
        LogEvent(QStringLiteral("file-loaded tab=%1 duration=%2 path=%3")
                     .arg(TabName(m_loadTab),
                          QString::fromStdString(FormatTimeCode(EngineUsToMs(file.durationUs))),
                          qpath));
    }
}

void CKelvaroDlg::SetLoading(bool loading) {
    // While a file is being taken in, nothing may act on it or write its
    // points: text typed into a disabled time box cannot be overwritten by
    // the points of the file once it is ready. Add stays enabled (a second
    // Add does nothing meanwhile), so the focus it usually has stays put; a
    // focused control that is disabled hands the focus to Add rather than
    // to whatever comes next in the tab order (Remove, which Enter would press).
    const int waiting[] = {kStartEdit, kEndEdit,       kConvert, kStartPoint,
                           kEndPoint,  kPlaySelection, kMerge,   kTab};
    QWidget* focus = focusWidget();
    for (int id : waiting) {
        QWidget* control = platform::FindControl(this, id);
        if (loading && focus != nullptr && (focus == control || control->isAncestorOf(focus))) {
            platform::FindControl(this, kAdd)->setFocus(Qt::OtherFocusReason);
        }
        control->setEnabled(!loading);
    }
    m_playButton->setEnabled(!loading && m_playerButtonsReady);
    m_stopButton->setEnabled(!loading && m_playerButtonsReady);
    if (!loading && m_eventLog != nullptr) {
        LogEvent(QStringLiteral("load-ended tab=%1 added=%2")
                     .arg(TabName(m_loadTab))
                     .arg(m_loadAccepted));
    }
}

void CKelvaroDlg::AppendJoinRow(const ProbedFile& file, const QString& start, const QString& end) {
    const QString path = QString::fromStdString(file.path);
    const int32_t durationMs = EngineUsToMs(file.durationUs);
    if (QTreeWidgetItem* first = m_list->topLevelItem(0)) first->setSelected(false);
    auto* item = new QTreeWidgetItem;
    // The facts go on before the row is in the list, so that the output
    // choice sees them as soon as the row appears.
    StoreRowFacts(item, file);
    m_list->addTopLevelItem(item);
    // The column shortens the folder in its middle; the tool tip has it all.
    item->setText(kListPathColumn, path);
    item->setToolTip(kListPathColumn, path);
    item->setText(kListStartColumn, start);
    item->setText(kListEndColumn, end);
    item->setText(kListFormatColumn, OutputFormatText());
    item->setText(kListStatusColumn, QStringLiteral("Ready"));
    item->setText(kListDurationColumn, QString::fromStdString(FormatTimeCode(durationMs)));
    item->setData(kListDurationColumn, Qt::UserRole, durationMs);
    // Rows are dropped between rows, never into one.
    item->setFlags(item->flags() & ~Qt::ItemIsDropEnabled);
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

void CKelvaroDlg::MoveSelectedRow(int delta) {
    QTreeWidgetItem* item = m_list->currentItem();
    if (item == nullptr || !item->isSelected()) return;
    const int row = m_list->indexOfTopLevelItem(item);
    const int target = row + delta;
    if (row < 0 || target < 0 || target >= m_list->topLevelItemCount()) return;
    // The item moves whole: its check box and texts go with it.
    m_list->takeTopLevelItem(row);
    m_list->insertTopLevelItem(target, item);
    m_list->clearSelection();
    m_list->setCurrentItem(item);
    item->setSelected(true);
    m_list->RecomputeHeaderCheck();
}

void CKelvaroDlg::ShowCheckedTotal() {
    int64_t totalMs = 0;
    int checked = 0;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        if (m_list->GetCheck(row)) {
            ++checked;
            totalMs +=
                m_list->topLevelItem(row)->data(kListDurationColumn, Qt::UserRole).toLongLong();
        }
    }
    // Each seam's crossfade lays its two files over each other: the joined
    // file is that much shorter.
    if (checked > 1 && m_crossfadeSeconds > 0) {
        totalMs = std::max<int64_t>(
            0, totalMs - int64_t(checked - 1) * int64_t(std::llround(m_crossfadeSeconds * 1000)));
    }
    const QString total = QString::fromStdString(
        FormatTimeCode(int32_t(std::min<int64_t>(totalMs, std::numeric_limits<int32_t>::max()))));
    if (m_list->headerItem()->text(kListDurationColumn) != total) {
        m_list->headerItem()->setText(kListDurationColumn, total);
        m_list->headerItem()->setToolTip(kListDurationColumn,
                                         QStringLiteral("Total length of the checked files"));
    }
}

void CKelvaroDlg::OnRemove() {
    // Nothing is taken away while files are being taken in: Enter on a
    // focused Remove must not undo the Add it follows.
    if (isLoading()) return;
    // Remove acts on what the tab shows: the joiner's selected row, or the
    // cutter's file (whose points go with it).
    if (CurrentTab() == kJoinerTab) {
        RemoveSelectedRow();
    } else {
        m_preview.Unload();
    }
}
