// The splitter's "Find silences...": the options asked for, the scan run on
// its own thread under a busy dialog with Cancel, and the points it found
// put in place of the old ones.
#include <QFileInfo>
#include <QProgressDialog>
#include <cmath>
#include <utility>
#include <vector>

#include "KelvaroDlg.h"
#include "MessageBox.h"
#include "SilenceDialog.h"
#include "SilenceScanner.h"
#include "SplitPlan.h"
#include "SplitterView.h"

namespace {

// "2.0" for whole and one-decimal lengths, else as typed ("0.25").
QString SecondsText(double seconds) {
    const bool oneDecimal = std::abs(seconds * 10.0 - std::round(seconds * 10.0)) < 1e-9;
    return oneDecimal ? QString::number(seconds, 'f', 1) : QString::number(seconds, 'g', 6);
}

// The silences between sounds: one that reaches either end of the recording
// makes no point.
size_t InnerSilences(const SilenceScan& scan) {
    size_t inner = 0;
    for (const SilenceScan::Silence& silence : scan.silences)
        if (silence.start > 0 && silence.end < scan.totalSamples) ++inner;
    return inner;
}

}  // namespace

void CKelvaroDlg::OnFindSilences() {
    if (!m_preview.hasFile()) {
        platform::ShowMessageBox(this, QStringLiteral("Add file first!"));
        return;
    }
    if (isScanningSilences()) return;
    SilenceDialog dialog(m_silenceOptions, this);
    if (dialog.exec() != QDialog::Accepted) return;
    m_silenceOptions = dialog.options();
    FindSilences(m_silenceOptions);
}

bool CKelvaroDlg::FindSilences(const SilenceOptions& options) {
    if (!m_preview.hasFile() || isScanningSilences()) return false;
    if (!m_silenceScanner) {
        m_silenceScanner = std::make_unique<SilenceScanner>();
        connect(m_silenceScanner.get(), &SilenceScanner::finished, this,
                &CKelvaroDlg::OnSilenceScanEnded);
    }
    const QString path = m_preview.file();
    if (!m_silenceScanner->Start(path, options.search)) return false;
    m_scanningOptions = options;
    m_silenceScanCancelled = false;
    m_splitter->ShowScanning(true);
    LogEvent(QStringLiteral("silences-scan-started"));

    // Busy until the scan ends: the window repaints and the dialog's Cancel
    // works, but nothing else changes the points meanwhile.
    m_silenceProgress = std::make_unique<QProgressDialog>(this);
    m_silenceProgress->setObjectName(QStringLiteral("silence-scan"));
    m_silenceProgress->setWindowTitle(QStringLiteral("Find silences"));
    m_silenceProgress->setLabelText(
        QStringLiteral("Looking for silences in %1...").arg(QFileInfo(path).fileName()));
    m_silenceProgress->setRange(0, 0);
    m_silenceProgress->setMinimumDuration(0);
    m_silenceProgress->setAutoClose(false);
    m_silenceProgress->setAutoReset(false);
    m_silenceProgress->setWindowModality(Qt::WindowModal);
    connect(m_silenceProgress.get(), &QProgressDialog::canceled, this,
            &CKelvaroDlg::CancelSilenceScan);
    m_silenceProgress->show();
    return true;
}

void CKelvaroDlg::CancelSilenceScan() {
    if (!isScanningSilences() || m_silenceScanCancelled) return;
    // Decided here: whatever the worker still finds is not used.
    m_silenceScanCancelled = true;
    m_silenceScanner->Stop();
    if (m_silenceProgress) m_silenceProgress->hide();
}

bool CKelvaroDlg::isScanningSilences() const {
    return m_silenceScanner && m_silenceScanner->isRunning();
}

void CKelvaroDlg::OnSilenceScanEnded(const QString& path, const SilenceScan& scan) {
    // Deleted rather than hidden: a progress dialog shows itself again after
    // its own delay.
    m_silenceProgress.reset();
    m_splitter->ShowScanning(false);
    const QString name = QFileInfo(path).fileName();
    if (m_silenceScanCancelled || path != m_preview.file()) {
        LogEvent(QStringLiteral("silences-cancelled"));
        return;
    }
    if (!scan.ok()) {
        LogEvent(QStringLiteral("silences-failed"));
        platform::ShowMessageBox(this, QStringLiteral("Silences could not be found.\n") +
                                           QString::fromStdString(scan.error));
        return;
    }
    const SilenceOptions& options = m_scanningOptions;
    if (scan.silences.empty() || (InnerSilences(scan) == 0 && !options.leaveOut)) {
        LogEvent(QStringLiteral("silences-found count=0"));
        platform::ShowMessageBox(this, QStringLiteral("No silence of at least %1 s below %2 dBFS "
                                                      "in %3.")
                                           .arg(SecondsText(options.search.minSeconds))
                                           .arg(QString::number(options.search.thresholdDb, 'g', 6))
                                           .arg(name));
        return;
    }
    std::vector<std::pair<double, double>> silences;
    for (const SilenceScan::Silence& silence : scan.silences)
        silences.emplace_back(scan.Seconds(silence.start), scan.Seconds(silence.end));
    const PlanReading reading =
        PlanFromSilences(silences, scan.Seconds(scan.totalSamples), options.leaveOut);
    if (!reading.ok()) {
        LogEvent(QStringLiteral("silences-failed"));
        platform::ShowMessageBox(this, QStringLiteral("The split points cannot be used.\n%1: %2")
                                           .arg(name, QString::fromStdString(reading.error)));
        return;
    }
    m_splitter->UsePlan(reading.plan);
    LogEvent(QStringLiteral("silences-found count=%1 pieces=%2")
                 .arg(scan.silences.size())
                 .arg(reading.plan.pieces.size()));
}
