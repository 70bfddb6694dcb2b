#pragma once

#include <QDialog>

#include "JobMonitor.h"

class CLabel;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

// The modal dialog on screen while a cut or a join runs: the current file with
// its percentage, the finished tasks against the total, two bars and Stop. It
// shows what a JobMonitor reports and, when the job has ended, closes and
// tells the outcome (the file written, why it failed, or what a stop kept).
//
// One object lives as long as the main window and is shown again for every
// job. Stop only asks the worker to stop: the dialog says where it stops and
// stays until the worker has returned, without blocking the event loop.
class CAVConvertDlg : public QDialog {
    Q_OBJECT

public:
    explicit CAVConvertDlg(QWidget* parent = nullptr);
    ~CAVConvertDlg() override;

    // Shows the dialog modally over `owner` while `monitor` follows a job
    // that has just started; returns when the job has ended and its outcome
    // has been told. Returns at once when the dialog is already shown.
    // Without `tellOutcome` the dialog only closes at the end: a caller that
    // runs several jobs as one tells their outcome once, itself.
    int Run(JobMonitor& monitor, QWidget* owner, bool tellOutcome = true);

    // The Stop button and the window's close request.
    void StopJob();

    // The hidden "Shut down computer when completed" option (recorded only).
    bool shutdownWhenDone() const { return m_shutdownWhenDone; }

signals:
    // A job's dialog is about to show.
    void JobStarted();
    // The job ended, told once per Run: "completed", "failed" or "stopped",
    // with the file written or kept (empty when none).
    void JobEnded(const QString& result, const QString& path);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowProgress(const JobProgress& progress);
    void ShowOutcome(const JobOutcome& outcome);

    JobMonitor* m_monitor = nullptr;
    bool m_tellOutcome = true;
    bool m_shutdownWhenDone = false;
    QProgressBar* m_fileBar = nullptr;
    QProgressBar* m_totalBar = nullptr;
    CLabel* m_fileLabel = nullptr;
    CLabel* m_totalLabel = nullptr;
    QLabel* m_makingLabel = nullptr;
    QPushButton* m_stopButton = nullptr;
    QCheckBox* m_shutdownBox = nullptr;
    QCheckBox* m_previewBox = nullptr;
};
