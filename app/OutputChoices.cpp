// Each tab's output choice: the cutter keeps its source's own settings ("Same
// as source", lossless for an MP3) or uses the settings chosen for it; the
// joiner keeps the files' own ("Same as the files", offered when the checked
// rows are MP3s of one sample rate and channel count) or uses its own chosen
// settings; the splitter copies an MP3's frames into its pieces ("Same as the
// file", offered for an MP3) or uses its own chosen settings. Each tab has
// its own record for the Setting dialog and its own remembered choice;
// nothing one tab does reaches another's jobs.
#include <QFileInfo>
#include <QPushButton>
#include <QTreeWidgetItem>

#include "CCheckListCtrl.h"
#include "CSettings.h"
#include "EncoderChoice.h"
#include "JobMessages.h"
#include "KelvaroDlg.h"
#include "OutputChoiceBox.h"

namespace {

// The facts a joiner row keeps from its probe, on its name cell.
constexpr int kCodecRole = Qt::UserRole + 1;
constexpr int kSampleRateRole = Qt::UserRole + 2;
constexpr int kChannelsRole = Qt::UserRole + 3;

JobEncoding EncodingOf(const OutputSettings& settings) {
    return {settings.audioBitRate, settings.sampleRate, settings.channels};
}

AppSettings::OutputChoice ChoiceOf(const OutputChoiceBox& box, const OutputSettings& settings) {
    return {box.prefersSame(), settings.audioBitRate, settings.sampleRate, settings.channels};
}

void TakeChoice(const AppSettings::OutputChoice& choice, OutputSettings& settings) {
    // The dialog shows the MP3 preset: the only output there is.
    settings.presetId = kMp3PresetId;
    settings.audioEncoder = "MP3";
    settings.audioBitRate = choice.bitRate;
    settings.sampleRate = choice.sampleRate;
    settings.channels = choice.channels;
}

}  // namespace

void CKelvaroDlg::SetUpOutputChoices() {
    m_cutterChoice->SetSameName(QStringLiteral("Same as source"));
    m_joinerChoice->SetSameName(QStringLiteral("Same as the files"));
    m_joinerChoice->SetSameSummary(QStringLiteral("Frames copied, lossless"));
    m_splitterChoice->SetSameName(QStringLiteral("Same as the file"));
    m_splitterChoice->SetSameSummary(QStringLiteral("Frames copied, lossless"));
    // The joiner's Setting button stands right above its choice.
    m_joinerChoice->settingsButton()->hide();
    ShowCutterSource(0);
    // Without a file "Same as source" describes no file.
    connect(&m_preview, &PreviewController::fileChanged, this, [this](const QString& path) {
        if (!path.isEmpty()) return;
        ShowCutterSource(0);
        ShowSplitterSource(0, QString());
    });
    connect(m_cutterChoice, &OutputChoiceBox::settingsRequested, this,
            &CKelvaroDlg::OnCutterSettings);
    connect(m_splitterChoice, &OutputChoiceBox::settingsRequested, this,
            &CKelvaroDlg::OnSplitterSettings);
    for (OutputChoiceBox* box : {m_cutterChoice, m_joinerChoice, m_splitterChoice}) {
        connect(box, &OutputChoiceBox::preferenceChanged, this,
                [this] { RememberOutputChoices(); });
    }
    // The joiner's offer follows checks, additions, removals and moves.
    connect(m_list, &QTreeWidget::itemChanged, this, [this] { ShowJoinerChoice(); });
    connect(m_list->model(), &QAbstractItemModel::rowsInserted, this,
            [this] { ShowJoinerChoice(); });
    connect(m_list->model(), &QAbstractItemModel::rowsRemoved, this,
            [this] { ShowJoinerChoice(); });
}

void CKelvaroDlg::RestoreOutputChoices() {
    const AppSettings::OutputChoice cutter = m_settings.CutterChoice();
    const AppSettings::OutputChoice joiner = m_settings.JoinerChoice();
    const AppSettings::OutputChoice splitter = m_settings.SplitterChoice();
    TakeChoice(cutter, m_cutterSettings);
    TakeChoice(joiner, m_joinerSettings);
    TakeChoice(splitter, m_splitterSettings);
    m_cutterChoice->SetPrefersSame(cutter.sameAsSource);
    m_joinerChoice->SetPrefersSame(joiner.sameAsSource);
    m_splitterChoice->SetPrefersSame(splitter.sameAsSource);
    m_cutterChoice->SetChosenSummary(EncodingText(EncodingOf(m_cutterSettings)));
    m_joinerChoice->SetChosenSummary(EncodingText(EncodingOf(m_joinerSettings)));
    m_splitterChoice->SetChosenSummary(EncodingText(EncodingOf(m_splitterSettings)));
    ShowJoinerChoice();
}

void CKelvaroDlg::RememberOutputChoices() {
    m_settings.SetCutterChoice(ChoiceOf(*m_cutterChoice, m_cutterSettings));
    m_settings.SetJoinerChoice(ChoiceOf(*m_joinerChoice, m_joinerSettings));
    m_settings.SetSplitterChoice(ChoiceOf(*m_splitterChoice, m_splitterSettings));
}

bool CKelvaroDlg::RunSettingsDialog(OutputSettings& settings) {
    CSettings dialog(settings, this);
    return dialog.exec() == QDialog::Accepted;
}

void CKelvaroDlg::OnSettings() {
    if (!RunSettingsDialog(m_joinerSettings)) return;
    // Settings just confirmed are the ones the user wants the joiner to use.
    m_joinerChoice->SetChosenSummary(EncodingText(EncodingOf(m_joinerSettings)));
    m_joinerChoice->SetPrefersSame(false);
    RememberOutputChoices();
}

void CKelvaroDlg::OnCutterSettings() {
    if (!RunSettingsDialog(m_cutterSettings)) return;
    m_cutterChoice->SetChosenSummary(EncodingText(EncodingOf(m_cutterSettings)));
    m_cutterChoice->SetPrefersSame(false);
    RememberOutputChoices();
}

void CKelvaroDlg::OnSplitterSettings() {
    if (!RunSettingsDialog(m_splitterSettings)) return;
    m_splitterChoice->SetChosenSummary(EncodingText(EncodingOf(m_splitterSettings)));
    m_splitterChoice->SetPrefersSame(false);
    RememberOutputChoices();
}

void CKelvaroDlg::ShowCutterSource(int32_t codecId) {
    QString summary = QStringLiteral("Keeps the source's settings");
    if (codecId == kCodecIdMp3) {
        summary = QStringLiteral("Frames copied, lossless");
    } else if (codecId != 0) {
        // Only an MP3 has a bit rate an MP3 can keep.
        summary = QStringLiteral("Re-encoded at its rate and channels");
    }
    m_cutterChoice->SetSameSummary(summary);
}

void CKelvaroDlg::ShowSplitterSource(int32_t codecId, const QString& name) {
    // Without a file there is nothing to refuse: the preference shows as it is.
    if (codecId == 0 || codecId == kCodecIdMp3) {
        m_splitterChoice->SetSameOffered(true);
        return;
    }
    m_splitterChoice->SetSameOffered(
        false, QStringLiteral("\"Same as the file\" copies the frames of an MP3 file into the "
                              "pieces. %1 is not an MP3 file: its pieces are encoded at the "
                              "chosen settings.")
                   .arg(name));
}

void CKelvaroDlg::ShowJoinerChoice() {
    if (m_joinerChoice == nullptr) return;
    // The first checked row sets the rate and channel count the others must share.
    int rate = 0;
    int channels = 0;
    QString whyNot;
    for (int row = 0; row < m_list->topLevelItemCount() && whyNot.isEmpty(); ++row) {
        if (!m_list->GetCheck(row)) continue;
        const QTreeWidgetItem* item = m_list->topLevelItem(row);
        const int codec = item->data(kListPathColumn, kCodecRole).toInt();
        const int rowRate = item->data(kListPathColumn, kSampleRateRole).toInt();
        const int rowChannels = item->data(kListPathColumn, kChannelsRole).toInt();
        if (codec != kCodecIdMp3) {
            whyNot = QStringLiteral("%1 is not an MP3 file.")
                         .arg(QFileInfo(item->text(kListPathColumn)).fileName());
        } else if (rate == 0) {
            rate = rowRate;
            channels = rowChannels;
        } else if (rowRate != rate || rowChannels != channels) {
            whyNot = QStringLiteral("The checked files differ in sample rate or channels.");
        }
    }
    if (!whyNot.isEmpty()) {
        whyNot = QStringLiteral(
                     "\"Same as the files\" needs MP3 files of one sample rate and "
                     "channel count. ") +
                 whyNot;
    }
    m_joinerChoice->SetSameOffered(whyNot.isEmpty(), whyNot);
}

void CKelvaroDlg::StoreRowFacts(QTreeWidgetItem* item, const ProbedFile& file) {
    item->setData(kListPathColumn, kCodecRole, file.audioCodecId);
    item->setData(kListPathColumn, kSampleRateRole, file.audioSampleRate);
    item->setData(kListPathColumn, kChannelsRole, file.audioChannels);
}

std::optional<JobEncoding> CKelvaroDlg::CutEncoding() const {
    if (m_cutterChoice->usesSame()) return std::nullopt;
    return EncodingOf(m_cutterSettings);
}

std::optional<JobEncoding> CKelvaroDlg::JoinEncoding() const {
    if (m_joinerChoice->usesSame()) return std::nullopt;
    return EncodingOf(m_joinerSettings);
}

std::optional<JobEncoding> CKelvaroDlg::SplitEncoding() const {
    if (m_splitterChoice->usesSame()) return std::nullopt;
    return EncodingOf(m_splitterSettings);
}
