#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// One recording cut into pieces: where each piece starts and ends, in
// seconds on the recording's own timeline, and what each is called. The cue
// sheet and label file readers, the fixed-length and typed-list rules and
// the silence finder all give a plan; the splitter writes one file per
// piece. Neighbouring pieces share their boundary as the same double, so
// that the cut's one seconds-to-sample rule gives each sample to exactly one
// of them.

struct SplitPiece {
    double startSeconds = 0.0;
    double endSeconds = 0.0;
    std::string title;
    std::string performer;
};

struct SplitPlan {
    std::vector<SplitPiece> pieces;
    // The recording as a whole (a cue sheet's album-level lines).
    std::string albumTitle;
    std::string albumPerformer;
    std::string date;
    // The recording's length in seconds; < 0 when not known.
    double lengthSeconds = -1.0;
};

// A plan read from text or rules, or why it was refused: one English line
// naming the file (when there is one), the line and the cause.
struct PlanReading {
    SplitPlan plan;
    std::string error;
    bool ok() const { return error.empty(); }
};

// Pieces between the points: [0, p1), [p1, p2), ..., [pn, length). The
// points must rise and lie inside the recording; `what` names their source
// in messages ("--at"). Needs the length.
PlanReading PlanFromPoints(const std::vector<double>& points, double lengthSeconds,
                           const std::string& what);

// A point every `text` ("10:00", "90", "1:30.5"), the last piece shorter.
PlanReading PlanEvery(const std::string& text, double lengthSeconds);

// The points of a comma-separated list of times ("1:00,2:30").
PlanReading PlanAt(const std::string& list, double lengthSeconds);

// Silences as [start, end) seconds, in order. With `leaveOut` the pieces are
// the sound between them; otherwise each silence is split in its middle and
// every sample stays in a piece. A silence that reaches the start or the end
// of the recording is no boundary between pieces: left out, it is trimmed.
PlanReading PlanFromSilences(const std::vector<std::pair<double, double>>& silences,
                             double lengthSeconds, bool leaveOut);

// The points of a plan: every piece's start after the first.
std::vector<double> SplitPoints(const SplitPlan& plan);

// The file name of piece `index` (from 0): "NN - Title.mp3" when it has a
// title, else "<source base name>-NN.mp3"; NN counts from 01 with as many
// digits as the last number needs (at least two).
std::string PieceFileName(const SplitPlan& plan, size_t index, const std::string& sourcePath);

// The track number tag of piece `index`: "N/total".
std::string PieceTrackTag(const SplitPlan& plan, size_t index);
