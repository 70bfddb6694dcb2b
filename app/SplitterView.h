#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Jobs.h"
#include "SplitPlan.h"

class CBitmapSlider;
class PreviewController;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class WaveformCache;

// The splitter tab's own controls: the loaded file's waveform, the buttons
// that make split points (a cue sheet or label file, a fixed length, the
// silences the window finds) or export them, and the pieces between them,
// each with a check box and an editable title. It holds the plan; the window
// runs the split (its jobs and progress dialog) from what CheckedPieces
// gives. The file and its playback are the cutter's: the
// preview controller is shared, so a file added on either tab is on both.
class SplitterView : public QWidget {
    Q_OBJECT

public:
    // Columns of the pieces list.
    static constexpr int kTitleColumn = 0;
    static constexpr int kStartColumn = 1;
    static constexpr int kEndColumn = 2;
    static constexpr int kLengthColumn = 3;

    SplitterView(QWidget* parent, WaveformCache& waveforms, PreviewController& preview);

    // Reads a cue sheet (by its ".cue" name) or a label file into the plan;
    // false after a message giving the reader's reason (line included), the
    // plan unchanged.
    bool LoadPointsFile(const QString& path);
    // A point every `text` ("10:00", "90"); false after a message.
    bool SplitEvery(const QString& text);
    // Replaces the points with `plan` (found silences), every piece checked.
    void UsePlan(const SplitPlan& plan);
    // Find silences... is refused while a scan of the file runs.
    void ShowScanning(bool scanning);

    // A point at `ms` splits the piece it falls in (the new piece after it
    // untitled); false when it falls on a point or outside the recording.
    bool AddPoint(int32_t ms);
    // The point at the selected piece's start goes: that piece joins the one
    // before it. False when no piece after the first is selected.
    bool DeleteSelectedPoint();
    // Moves point `point` (0: the second piece's start) to `seconds`, held
    // one millisecond inside the pieces on either side of it (so it passes
    // neither neighbour nor the ends of the recording); the piece before it
    // ends there too unless a gap lies between them. The list's times follow;
    // titles and checks stay with their pieces. Where the point went, or
    // none when there is no such point.
    std::optional<double> MovePoint(size_t point, double seconds);
    // Moves the selected piece's start point by `deltaMs`; false when no
    // piece after the first is selected.
    bool NudgeSelectedPoint(int32_t deltaMs);
    // Plays the selected piece as the cutter plays a clip (its points become
    // the piece's edges); false when none is selected.
    bool PlaySelectedPiece();

    // The plan with the titles as the list shows them now.
    SplitPlan CurrentPlan() const;
    // The indexes of the checked pieces, in order.
    std::vector<size_t> CheckedPieces() const;

    QTreeWidget& piecesList() const { return *m_pieces; }
    QLineEdit& everyBox() const { return *m_everyBox; }
    CBitmapSlider& waveform() const { return *m_waveform; }

signals:
    void openPointsRequested();
    void exportPointsRequested();
    void findSilencesRequested();
    void splitRequested();
    // The plan changed: `pieces` pieces now.
    void planChanged(int pieces);
    // A point was dragged (told once, on the release) or nudged to `seconds`.
    void pointMoved(int point, double seconds);

private:
    void BuildControls();
    void ConnectPreview();
    void ShowFile(const QString& path, int32_t durationMs);
    // The commands that need a file, points or no running scan follow them.
    void EnableCommands();
    // Shows `plan`; `checks` gives each piece's check box (all checked when
    // empty).
    void SetPlan(const SplitPlan& plan, const std::vector<bool>& checks = {});
    std::vector<bool> Checks() const;
    // The start, end and length cells of piece `index` from the plan.
    void ShowPieceTimes(size_t index);
    // The row of the selected piece, -1 when none is.
    int SelectedRow() const;
    // The points as markers on the waveform, the selected piece's start strong.
    void ShowMarkers();
    // A refusal of the points, told as a message.
    void Refuse(const std::string& reason);

    WaveformCache& m_waveforms;
    PreviewController& m_preview;
    CBitmapSlider* m_waveform = nullptr;
    QTreeWidget* m_pieces = nullptr;
    QLineEdit* m_everyBox = nullptr;
    QPushButton* m_openButton = nullptr;
    QPushButton* m_everyButton = nullptr;
    QPushButton* m_splitButton = nullptr;
    QPushButton* m_addPointButton = nullptr;
    QPushButton* m_deletePointButton = nullptr;
    QPushButton* m_playPieceButton = nullptr;
    QPushButton* m_findSilencesButton = nullptr;
    QPushButton* m_exportButton = nullptr;
    bool m_scanning = false;
    SplitPlan m_plan;
};
