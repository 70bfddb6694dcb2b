#pragma once

#include <QObject>

class CKelvaroDlg;

// Ends the main window on a quit signal as its close box would, whatever the
// window is doing: a running job is stopped as Stop stops it (its finished
// part is kept and named, and the end message says so), a dialog on top of
// the window is closed, then the window closes and saves what it remembers.
// Never waits: each step runs when the event loop gets to it.
class SignalQuit : public QObject {
    Q_OBJECT

public:
    explicit SignalQuit(CKelvaroDlg& window);

    // Starts ending the window; a second call while it ends changes nothing.
    void Begin();

private:
    void Step();

    CKelvaroDlg& m_window;
    bool m_quitting = false;
    bool m_stopAsked = false;
};
