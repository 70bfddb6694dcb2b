#pragma once

#include <cstdint>
#include <string>

class AVConvert;
class QWidget;

// What the progress dialog and its run monitor need from the window that starts
// conversion jobs. The main window implements it; tests implement it with a
// small fake around a real engine job.
//
// All calls happen on the user-interface thread.
class RunMonitorHost {
public:
    virtual ~RunMonitorHost() = default;

    // The engine whose job is followed (g_engine in the program). Never null
    // while a job is shown.
    virtual AVConvert* Engine() = 0;

    // Tab shown in the main window: 0 = cutter, 1 = joiner.
    virtual int CurrentTab() const = 0;

    // Full path of the cutter's source file (m_sourcePath).
    virtual std::string SourcePath() const = 0;

    // The joiner list: row count, cell text, and the two things the monitor
    // changes in a row (status text in column 4, check box). Rows outside
    // 0..JoinerRowCount()-1 must be ignored by the setters and give "" from
    // JoinerItemText.
    virtual int JoinerRowCount() const = 0;
    virtual std::string JoinerItemText(int row, int column) const = 0;
    virtual void SetJoinerItemText(int row, int column, const std::string& text) = 0;
    virtual void SetJoinerRowChecked(int row, bool checked) = 0;

    // m_jobRows[entry]: the list row that job entry came from, or -1 when the
    // row was not checked or the entry lies outside the table.
    virtual int JobRow(int entry) const = 0;

    // m_completedCount of the main window.
    virtual int32_t CompletedCount() const = 0;
    virtual void SetCompletedCount(int32_t count) = 0;

    // m_shutdownWhenDone of the main window (recorded only).
    virtual void SetShutdownWhenDone(bool on) = 0;

    // The output folder text (m_outputFolder), opened after a successful job.
    virtual std::string OutputFolder() const = 0;

    // Stops timer 1 of the main window (the run monitor's timer).
    virtual void StopRunTimer() = 0;

    // Owner of the end-of-job message boxes (the main window).
    virtual QWidget* MessageOwner() = 0;
};
