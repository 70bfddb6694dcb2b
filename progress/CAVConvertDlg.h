#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

#include "RunMonitorHost.h"

class CLabel;
class QCheckBox;
class QProgressBar;
class QPushButton;

// The modal dialog on screen while a cut or a join runs: the current file with
// its percentage, the finished tasks against the total, two bars and Stop. It
// polls nothing itself: the main window's timer 1 calls RunMonitorTick().
//
// One object lives as long as the main window and is shown again for every
// job. The labels and bars keep the last job's values until the first tick of
// the next job rewrites them.
//
// Stop returns before the worker has finished its file (the worker sees the
// flag at its next packet), so whoever starts the next job first waits for the
// previous worker (AVConvert::WaitForWorker) before filling the job fields.
class CAVConvertDlg : public QDialog {
    Q_OBJECT

public:
    explicit CAVConvertDlg(RunMonitorHost* host, QWidget* parent = nullptr);
    ~CAVConvertDlg() override;

    // Shows the dialog modally with `owner` as its owner, unless it is already
    // shown. Returns when the dialog closes (the result is not used); the
    // owner's timers keep running meanwhile.
    int DoModal(QWidget* owner);

    // One tick of the main window's timer 1.
    void RunMonitorTick();

    // Writes the labels and bars from the engine's progress fields. Returns
    // false when it handed the run to StopJob (a stop was already requested).
    bool RefreshProgress(const std::string& displayName, int32_t taskCount);

    // The end of the job, handled once: closes the dialog and tells the result
    // of entry `entry` (on the joiner tab, of the whole join).
    void FinishJob(int entry);

    // The Stop button and the window's close request: asks the worker to stop,
    // stops timer 1 and closes the dialog without any result message.
    void StopJob();

    // The part of `path` after its last separator ('\\' or '/'); the whole
    // text when it has none.
    static std::string DisplayName(const std::string& path);

signals:
    // A job's dialog is about to show (DoModal).
    void JobStarted();
    // The job ended, told once per DoModal: "completed" or "failed" with the
    // file the job wrote (empty when none), or "stopped" (no path: the worker
    // may still be finishing).
    void JobEnded(const QString& result, const QString& writtenPath);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnHidePreviewClicked(bool checked);
    void OnShutdownClicked(bool checked);
    bool JoinSucceeded() const;
    void ReportJobEnd(const QString& result, const QString& writtenPath);
    static void SleepMs(int ms);

    RunMonitorHost* m_host;
    QProgressBar* m_fileBar = nullptr;
    QProgressBar* m_totalBar = nullptr;
    CLabel* m_fileLabel = nullptr;
    CLabel* m_totalLabel = nullptr;
    QPushButton* m_stopButton = nullptr;
    QCheckBox* m_shutdownBox = nullptr;
    QCheckBox* m_previewBox = nullptr;
    // Between DoModal and the first report of the job's end.
    bool m_jobOpen = false;
};
