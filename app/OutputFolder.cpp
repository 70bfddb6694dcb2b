// The output folder (drop-down 1077, Browse, Find Target) and the window's
// other shell actions: the how-to page and the output-settings dialog. The
// output folder, the folders used before it and the join settings are
// remembered between runs.
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>

#include "CSettings.h"
#include "ComboText.h"
#include "FileChoosers.h"
#include "KelvaroDlg.h"
#include "MessageBox.h"
#include "OutputSettings.h"
#include "Resources.h"
#include "ShellOpen.h"

QString DefaultOutputFolder() {
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (!music.isEmpty() && QFileInfo(music).isDir()) return music;
    return QDir::homePath();
}

void CKelvaroDlg::UpdateData(bool fromControls) {
    if (fromControls) {
        m_outputFolder = ExpandLeadingTilde(m_outputCombo->currentText());
        return;
    }
    if (platform::SelectString(m_outputCombo, m_outputFolder) < 0) {
        m_outputCombo->setEditText(m_outputFolder);
    }
}

void CKelvaroDlg::OnBrowse() {
    QString path;
    for (;;) {
        QString startFolder = m_settings.LastFolder(AppSettings::kOutputFolderChooser);
        if (startFolder.isEmpty()) startFolder = m_outputFolder;
        const std::optional<QString> chosen = platform::BrowseForFolder(
            nullptr, QStringLiteral("Please select output folder:"), startFolder);
        if (!chosen) return;
        path = *chosen;
        if (QFileInfo::exists(path)) break;
        // The chooser is offered again; the invalid path is never used.
        platform::ShowMessageBox(this, QStringLiteral("The output folder name is invalid!"));
    }
    if (!path.isEmpty()) {
        m_outputFolder = path;
        ListOutputFolder(path);
        m_lastOutputFolder = path;
        m_settings.SetLastFolder(AppSettings::kOutputFolderChooser, path);
        m_settings.SetOutputFolder(path);
    }
    UpdateData(false);
}

void CKelvaroDlg::ListOutputFolder(const QString& folder) {
    // A folder browsed or used twice is listed once.
    if (m_outputCombo->findText(folder) < 0) platform::AddString(m_outputCombo, folder);
}

void CKelvaroDlg::RestoreSettings() {
    // Folders that were used before and still exist are offered again; the
    // saved output folder is used while it exists, else the first start's.
    for (const QString& folder : m_settings.RecentOutputFolders()) {
        if (QFileInfo(folder).isDir()) ListOutputFolder(folder);
    }
    const QString saved = m_settings.OutputFolder();
    m_lastOutputFolder = m_outputFolder =
        !saved.isEmpty() && QFileInfo(saved).isDir() ? saved : DefaultOutputFolder();

    g_outputSettings.presetId = kMp3PresetId;
    g_outputSettings.audioEncoder = "MP3";
    const AppSettings::JoinSettings join = m_settings.Join();
    g_outputSettings.audioBitRate = join.bitRate;
    g_outputSettings.sampleRate = join.sampleRate;
    g_outputSettings.channels = join.channels;

    // A position off every screen (a monitor since unplugged) is not used.
    if (const std::optional<QPoint> position = m_settings.WindowPosition();
        position &&
        QGuiApplication::screenAt(*position + QPoint(kOnScreenMargin, kOnScreenMargin))) {
        move(*position);
    }
}

void CKelvaroDlg::RememberWindowPosition() {
    m_settings.SetWindowPosition(pos());
}

void CKelvaroDlg::OnFindTarget() {
    platform::ShellOpen(m_outputCombo->currentText());
}

void CKelvaroDlg::OnHowTo() {
    platform::ShellOpen(HowToPageUrl());
}

void CKelvaroDlg::OnSettings() {
    CSettings settings(this);
    if (settings.exec() != QDialog::Accepted) return;
    m_settings.SetJoin(
        {g_outputSettings.audioBitRate, g_outputSettings.sampleRate, g_outputSettings.channels});
}
