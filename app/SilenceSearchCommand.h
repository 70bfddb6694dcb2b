#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "SilenceDialog.h"

class PreviewController;
class QProgressDialog;
class QWidget;
class SilenceScanner;
class SplitterView;
struct SilenceScan;

// The splitter's "Find silences...": asks for the threshold and length, scans
// the loaded file on a thread of its own under a busy dialog whose Cancel
// ends the scan and keeps the points, and when the scan ends puts the points
// it found in place of the splitter's (or says why there are none).
class SilenceSearchCommand : public QObject {
    Q_OBJECT

public:
    // `owner` parents the dialogs and message boxes; all three must outlive
    // this object.
    SilenceSearchCommand(QWidget& owner, SplitterView& splitter, PreviewController& preview);
    ~SilenceSearchCommand() override;

    // The options dialog, then the scan.
    void Run();
    // The scan with `options`; false without a file or while a scan runs.
    bool Start(const SilenceOptions& options);
    // What the busy dialog's Cancel does.
    void Cancel();
    // From Start until its end has been dealt with.
    bool isRunning() const;
    // The running scan's busy dialog; null when none runs.
    QProgressDialog* progress() const { return m_progress.get(); }

signals:
    // What happened, for the event log: "silences-scan-started",
    // "silences-found count=N pieces=M" (count=0 when none), "silences-cancelled",
    // "silences-failed".
    void happened(const QString& event);

private:
    void OnScanEnded(const QString& path, const SilenceScan& scan);

    QWidget& m_owner;
    SplitterView& m_splitter;
    PreviewController& m_preview;
    // What was asked last (shown next time) and what the running scan looks for.
    SilenceOptions m_asked;
    SilenceOptions m_scanning;
    bool m_cancelled = false;
    std::unique_ptr<QProgressDialog> m_progress;
    // Last: its thread is stopped and joined before the rest goes.
    std::unique_ptr<SilenceScanner> m_scanner;
};
