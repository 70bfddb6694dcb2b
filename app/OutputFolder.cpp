// The output folder (drop-down 1077, Browse, Find Target) and the window's
// other shell actions: the how-to page. The output folder, the folders used
// before it and the window's place are remembered between runs.
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>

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
            this, QStringLiteral("Please select output folder:"), startFolder);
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
    // The folder used last comes first; one browsed or used twice is listed once.
    const QString shown = m_outputCombo->currentText();
    const int listed = m_outputCombo->findText(folder);
    if (listed == 0) return;
    if (listed > 0) m_outputCombo->removeItem(listed);
    m_outputCombo->insertItem(0, folder);
    m_outputCombo->setEditText(shown);
}

void CKelvaroDlg::RestoreSettings() {
    // Folders that were used before and still exist are offered again; the
    // saved output folder is used while it exists, else the first start's.
    // Listed from the oldest, each new one on top: the most recent ends first.
    const QStringList recent = m_settings.RecentOutputFolders();
    for (auto folder = recent.crbegin(); folder != recent.crend(); ++folder) {
        if (QFileInfo(*folder).isDir()) ListOutputFolder(*folder);
    }
    const QString saved = m_settings.OutputFolder();
    m_lastOutputFolder = m_outputFolder =
        !saved.isEmpty() && QFileInfo(saved).isDir() ? saved : DefaultOutputFolder();

    RestoreOutputChoices();

    // A position off every screen (a monitor since unplugged) is not used.
    if (const std::optional<QPoint> position = m_settings.WindowPosition();
        position &&
        QGuiApplication::screenAt(*position + QPoint(kOnScreenMargin, kOnScreenMargin))) {
        move(*position);
    }
    if (const std::optional<QSize> size = m_settings.WindowSize()) {
        resize(size->expandedTo(minimumSize()));
    }
    if (m_settings.WindowMaximized()) setWindowState(windowState() | Qt::WindowMaximized);
}

void CKelvaroDlg::RememberWindowPosition() {
    // A maximized window remembers the size it goes back to.
    const QRect normal = isMaximized() ? normalGeometry() : geometry();
    m_settings.SetWindowPosition(isMaximized() ? normal.topLeft() - (geometry().topLeft() - pos())
                                               : pos());
    m_settings.SetWindowSize(normal.size(), isMaximized());
}

void CKelvaroDlg::OnFindTarget() {
    // The folder as the jobs read it: "~" is the home folder.
    const QString folder = ExpandLeadingTilde(m_outputCombo->currentText());
    if (!platform::ShellOpen(folder)) {
        platform::ShowMessageBox(
            this, QStringLiteral("No file manager could be started to show the output folder. "
                                 "It is %1")
                      .arg(QDir::toNativeSeparators(folder)));
    }
}

void CKelvaroDlg::OnHowTo() {
    const QString page = HowToPageUrl();
    if (!platform::ShellOpen(page)) {
        platform::ShowMessageBox(
            this, QStringLiteral("No web browser could be started to show "
                                 "the how-to page. It is %1")
                      .arg(QUrl(page).isLocalFile() ? QUrl(page).toLocalFile() : page));
    }
}
