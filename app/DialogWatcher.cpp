/*
 * Installs itself as an application-wide event filter when constructed and removes itself when
 * destroyed. It turns non-spontaneous Show and Hide events of top-level QDialog windows into lines
 * of the event log, and it never consumes an event.
 */
#include "DialogWatcher.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QMessageBox>

#include "EventLog.h"

DialogWatcher::DialogWatcher(EventLog& log, const QWidget* mainWindow)
    : m_log(log), m_mainWindow(mainWindow) {
    qApp->installEventFilter(this);
}

DialogWatcher::~DialogWatcher() {
    // The watcher may outlive the application object, in which case there is no filter left to
    // remove.
    if (qApp != nullptr) qApp->removeEventFilter(this);
}

QString DialogWatcher::KindOf(const QWidget& dialog) {
    // Qt names its own dialogs after their class: the kind comes first.
    if (qobject_cast<const QMessageBox*>(&dialog) != nullptr) return QStringLiteral("message");
    if (qobject_cast<const QFileDialog*>(&dialog) != nullptr) return QStringLiteral("chooser");
    if (!dialog.objectName().isEmpty()) return dialog.objectName();
    return QString::fromLatin1(dialog.metaObject()->className());
}

bool DialogWatcher::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Spontaneous shows and hides come from the window system (minimising,
    // restoring): the dialog itself did not open or close.
    if ((type != QEvent::Show && type != QEvent::Hide) || event->spontaneous()) return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    // Child widgets and non-dialog windows are passed on unlogged.
    if (dialog == nullptr || !dialog->isWindow()) return false;

    // For the main window only the show is logged.
    if (dialog == m_mainWindow) {
        if (type == QEvent::Show) m_log.Write(QStringLiteral("window-shown"));
        return false;
    }
    QString line =
        type == QEvent::Show ? QStringLiteral("dialog-opened") : QStringLiteral("dialog-closed");
    line += QStringLiteral(" kind=") + KindOf(*dialog) + QStringLiteral(" title=") +
            dialog->windowTitle();
    // The text is added only when the box opens; its closing line carries the kind and title
    // alone.
    if (const auto* box = qobject_cast<const QMessageBox*>(dialog);
        box != nullptr && type == QEvent::Show) {
        line += QStringLiteral(" text=") + box->text();
    }
    m_log.Write(line);
    return false;
}
