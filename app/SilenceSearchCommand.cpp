// Find silences: the options asked for, the scan run on its own thread under
// a busy dialog with Cancel, and the points it found put in place of the old
// ones.
#include "SilenceSearchCommand.h"

#include <QFileInfo>
#include <QProgressDialog>
#include <cmath>
#include <utility>

#include "MessageBox.h"
#include "PreviewController.h"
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

SilenceSearchCommand::SilenceSearchCommand(QWidget& owner, SplitterView& splitter,
                                           PreviewController& preview)
    : m_owner(owner),
      m_splitter(splitter),
      m_preview(preview),
      m_scanner(std::make_unique<SilenceScanner>()) {
    connect(m_scanner.get(), &SilenceScanner::finished, this, &SilenceSearchCommand::OnScanEnded);
}

SilenceSearchCommand::~SilenceSearchCommand() = default;

void SilenceSearchCommand::Run() {
    if (!m_preview.hasFile()) {
        platform::ShowMessageBox(&m_owner, QStringLiteral("Add file first!"));
        return;
    }
    if (isRunning()) return;
    SilenceDialog dialog(m_asked, &m_owner);
    if (dialog.exec() != QDialog::Accepted) return;
    m_asked = dialog.options();
    Start(m_asked);
}

bool SilenceSearchCommand::Start(const SilenceOptions& options) {
    if (!m_preview.hasFile() || isRunning()) return false;
    const QString path = m_preview.file();
    if (!m_scanner->Start(path, options.search)) return false;
    m_scanning = options;
    m_cancelled = false;
    m_splitter.ShowScanning(true);
    emit happened(QStringLiteral("silences-scan-started"));

    // Busy until the scan ends: the window repaints and the dialog's Cancel
    // works, but nothing else changes the points meanwhile.
    m_progress = std::make_unique<QProgressDialog>(&m_owner);
    m_progress->setObjectName(QStringLiteral("silence-scan"));
    m_progress->setWindowTitle(QStringLiteral("Find silences"));
    m_progress->setLabelText(
        QStringLiteral("Looking for silences in %1...").arg(QFileInfo(path).fileName()));
    m_progress->setRange(0, 0);
    m_progress->setMinimumDuration(0);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setWindowModality(Qt::WindowModal);
    connect(m_progress.get(), &QProgressDialog::canceled, this, &SilenceSearchCommand::Cancel);
    m_progress->show();
    return true;
}

void SilenceSearchCommand::Cancel() {
    if (!isRunning() || m_cancelled) return;
    // Decided here: whatever the worker still finds is not used.
    m_cancelled = true;
    m_scanner->Stop();
    if (m_progress) m_progress->hide();
}

bool SilenceSearchCommand::isRunning() const {
    return m_scanner->isRunning();
}

void SilenceSearchCommand::OnScanEnded(const QString& path, const SilenceScan& scan) {
    // Deleted rather than hidden: a progress dialog shows itself again after
    // its own delay.
    m_progress.reset();
    m_splitter.ShowScanning(false);
    const QString name = QFileInfo(path).fileName();
    if (m_cancelled || path != m_preview.file()) {
        emit happened(QStringLiteral("silences-cancelled"));
        return;
    }
    if (!scan.ok()) {
        emit happened(QStringLiteral("silences-failed"));
        platform::ShowMessageBox(&m_owner, QStringLiteral("Silences could not be found.\n") +
                                               QString::fromStdString(scan.error));
        return;
    }
    const SilenceOptions& options = m_scanning;
    if (scan.silences.empty() || (InnerSilences(scan) == 0 && !options.leaveOut)) {
        emit happened(QStringLiteral("silences-found count=0"));
        platform::ShowMessageBox(
            &m_owner, QStringLiteral("No silence of at least %1 s below %2 dBFS in %3.")
                          .arg(SecondsText(options.search.minSeconds),
                               QString::number(options.search.thresholdDb, 'g', 6), name));
        return;
    }
    const PlanReading reading = PlanFromScan(scan, options.leaveOut);
    if (!reading.ok()) {
        emit happened(QStringLiteral("silences-failed"));
        platform::ShowMessageBox(&m_owner,
                                 QStringLiteral("The split points cannot be used.\n%1: %2")
                                     .arg(name, QString::fromStdString(reading.error)));
        return;
    }
    m_splitter.UsePlan(reading.plan);
    emit happened(QStringLiteral("silences-found count=%1 pieces=%2")
                      .arg(scan.silences.size())
                      .arg(reading.plan.pieces.size()));
}
