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

namespace {

// "~" and "~/..." name the home folder, as in a shell; any other text is
// taken as it is.
QString ExpandHome(const QString& folder) {
    if (folder == QLatin1String("~")) return QDir::homePath();
    if (folder.startsWith(QLatin1String("~/"))) return QDir::homePath() + folder.mid(1);
    return folder;
}

}  // namespace

QString DefaultOutputFolder() {
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (!music.isEmpty() && QFileInfo(music).isDir()) return music;
    return QDir::homePath();
}

void CKelvaroDlg::UpdateData(bool fromControls) {
    if (fromControls) {
        m_outputFolder = ExpandHome(m_outputCombo->currentText());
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
        // A folder browsed twice is listed once.
        if (m_outputCombo->findText(path) < 0) platform::AddString(m_outputCombo, path);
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
