#pragma once

#include <QObject>
#include <QString>

class EventLog;
class QWidget;

// Reports to the event log every dialog window of the program that shows or
// hides: the main window as "window-shown", any other dialog (message boxes,
// the file chooser, the progress dialog) as "dialog-opened kind=... title=..."
// and "dialog-closed kind=... title=...". A message box adds its text.
//
// The kind of a dialog is "message" for a message box, "chooser" for a file
// chooser, else its object name when it has one ("progress"), else its class
// name.
// Watches the whole application from the moment it is created; create it only
// when there is a log.
class DialogWatcher : public QObject {
public:
    DialogWatcher(EventLog& log, const QWidget* mainWindow);
    ~DialogWatcher() override;

    static QString KindOf(const QWidget& dialog);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EventLog& m_log;
    const QWidget* m_mainWindow;
};
