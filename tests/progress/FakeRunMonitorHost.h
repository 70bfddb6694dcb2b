/*
 * Implements RunMonitorHost with plain public fields in place of a window. A monitor under test
 * can read and change joiner rows, the job-row mapping, the completed count and the shutdown flag,
 * and the test inspects those fields directly afterwards. It owns a real AVConvert engine, created
 * in the constructor and returned by Engine(). A row index out of range reads as an empty string
 * and is ignored on writes.
 */
#pragma once

#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "AVConvert.h"
#include "RunMonitorHost.h"

// Stands in for the main window around a real engine: a cutter source, a
// joiner list of rows, the job-row table and timer 1.
class FakeRunMonitorHost : public RunMonitorHost {
public:
    // One joiner table row: five cell texts and a check mark that starts set.
    struct Row {
        std::array<std::string, 5> cells;
        bool checked = true;
    };

    FakeRunMonitorHost() : engine(std::make_unique<AVConvert>()) {}

    AVConvert* Engine() override { return engine.get(); }
    int CurrentTab() const override { return tab; }
    std::string SourcePath() const override { return source; }
    int JoinerRowCount() const override { return int(rows.size()); }
    std::string JoinerItemText(int row, int column) const override {
        return ValidRow(row) ? rows[size_t(row)].cells[size_t(column)] : std::string();
    }
    void SetJoinerItemText(int row, int column, const std::string& text) override {
        if (ValidRow(row)) rows[size_t(row)].cells[size_t(column)] = text;
    }
    void SetJoinerRowChecked(int row, bool checked) override {
        if (ValidRow(row)) rows[size_t(row)].checked = checked;
    }
    // Maps a job entry index to its table row. Any index outside jobRows gives -1.
    int JobRow(int entry) const override {
        return entry >= 0 && size_t(entry) < jobRows.size() ? jobRows[size_t(entry)] : -1;
    }
    int32_t CompletedCount() const override { return completed; }
    void SetCompletedCount(int32_t count) override { completed = count; }
    void SetShutdownWhenDone(bool on) override { shutdownWhenDone = on; }
    std::string OutputFolder() const override { return folder; }
    // Only stops runTimer, so a test can check afterwards whether it is still active.
    void StopRunTimer() override { runTimer.stop(); }
    // The widget that message boxes raised for the run are given as their owner.
    QWidget* MessageOwner() override { return &owner; }

    bool ValidRow(int row) const { return row >= 0 && size_t(row) < rows.size(); }

    std::unique_ptr<AVConvert> engine;
    int tab = 0;
    std::string source;
    std::vector<Row> rows;
    std::vector<int> jobRows;
    int32_t completed = 0;
    bool shutdownWhenDone = false;
    std::string folder;
    QTimer runTimer;
    QWidget owner;
};
