#pragma once

#include <QDialog>
#include <QSize>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "JobMonitor.h"

class CLabel;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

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
    int Run(JobMonitor& monitor, QWidget* owner);

    // Several jobs run one after the other and shown as one (a split's
    // pieces): a row per job under the bars, named and with its state
    // (waiting, its percentage, completed, failed, partly kept, not reached),
    // and the total counting the jobs. `jobEnded` hears each job's outcome;
    // then, unless Stop was pressed, `startNext` starts the next job (the
    // monitor following it) and returns true, or returns false when none is
    // left. The first job must be running when this is called. The dialog
    // closes after the last job; the caller tells the outcome.
    struct JobSeries {
        QStringList names;
        std::function<void(const JobOutcome&)> jobEnded;
        std::function<bool()> startNext;
    };
    int RunSeries(JobMonitor& monitor, QWidget* owner, JobSeries series);
    // The rows of the series shown last (hidden outside a series).
    QTreeWidget& seriesRows() const { return *m_seriesRows; }
    static constexpr int kSeriesNameColumn = 0;
    static constexpr int kSeriesStateColumn = 1;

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
    // Shows the dialog modally while `monitor` follows the running job.
    int Exec(JobMonitor& monitor, QWidget* owner);
    void ShowProgress(const JobProgress& progress);
    void ShowOutcome(const JobOutcome& outcome);
    // The series' rows shown under the bars (the dialog grows), or hidden.
    void ShowSeriesRows(bool shown);
    void SetSeriesState(int row, const QString& state, const QString& reason = QString());
    // A job of the series has ended: its row tells how, and the next job
    // starts unless Stop was pressed. False when the series is over.
    bool ContinueSeries(const JobOutcome& outcome);

    JobMonitor* m_monitor = nullptr;
    bool m_stopAsked = false;
    // The series being run, its current row and how many rows completed.
    std::optional<JobSeries> m_series;
    int m_seriesRow = 0;
    int m_seriesCompleted = 0;
    QTreeWidget* m_seriesRows = nullptr;
    // The template's size, without the series' rows, and the controls under
    // where they go, with their places without them.
    QSize m_plainSize;
    std::vector<std::pair<QWidget*, int>> m_belowSeriesRows;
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
