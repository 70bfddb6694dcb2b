// The output folder (drop-down 1077, Browse, Find Target) and the window's
// other shell actions: the how-to page and the output-settings dialog.
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "CSettings.h"
#include "ComboText.h"
#include "FileChoosers.h"
#include "KelvaroDlg.h"
#include "MessageBox.h"
#include "Resources.h"
#include "ShellOpen.h"

QString DefaultOutputFolder() {
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (!music.isEmpty() && QFileInfo(music).isDir()) return music;
    return QDir::homePath();
}

void CKelvaroDlg::UpdateData(bool fromControls) {
    if (fromControls) {
        m_outputFolder = m_outputCombo->currentText();
        return;
    }
    if (platform::SelectString(m_outputCombo, m_outputFolder) < 0) {
        m_outputCombo->setEditText(m_outputFolder);
    }
}

void CKelvaroDlg::OnBrowse() {
    QString path;
    for (;;) {
        const std::optional<QString> chosen =
            platform::BrowseForFolder(nullptr, QStringLiteral("Please select output folder:"));
        if (!chosen) return;
        path = *chosen;
        if (QFileInfo::exists(path)) break;
        // The chooser is offered again; the invalid path is never used.
        platform::ShowMessageBox(this, QStringLiteral("The output folder name is invalid!"));
    }
    if (!path.isEmpty()) {
        m_outputFolder = path;
        platform::AddString(m_outputCombo, path);
        m_lastOutputFolder = path;
    }
    UpdateData(false);
}

void CKelvaroDlg::OnFindTarget() {
    platform::ShellOpen(m_outputCombo->currentText());
}

void CKelvaroDlg::OnHowTo() {
    platform::ShellOpen(HowToPageUrl());
}

void CKelvaroDlg::OnSettings() {
    CSettings settings(this);
    settings.exec();
}
