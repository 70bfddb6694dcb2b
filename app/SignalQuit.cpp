#include "SignalQuit.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "CAVConvertDlg.h"
#include "JobMonitor.h"
#include "KelvaroDlg.h"

namespace {

// A dialog closes only once its own loop runs again; the next step looks
// then.
constexpr int kNextStepMs = 20;

}  // namespace

SignalQuit::SignalQuit(CKelvaroDlg& window) : m_window(window) {
    // Queued: the end message of the stopped job is up by the time the next
    // step runs, and is closed by it.
    connect(&window.jobMonitor(), &JobMonitor::finished, this, &SignalQuit::Step,
            Qt::QueuedConnection);
}

void SignalQuit::Begin() {
    if (m_quitting) return;
    m_quitting = true;
    Step();
}

void SignalQuit::Step() {
    if (!m_quitting) return;
    if (m_window.jobMonitor().running()) {
        // The job's end comes back here through the monitor's finished().
        if (!m_stopAsked) m_window.progressDialog().StopJob();
        m_stopAsked = true;
        return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != &m_window) {
        modal->close();
        QTimer::singleShot(kNextStepMs, this, &SignalQuit::Step);
        return;
    }
    m_window.close();
}
