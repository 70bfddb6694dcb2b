#pragma once

#include <string>

#include "SplitPlan.h"

// Writes a split plan's points to `requested`: a cue sheet when the name ends
// in ".cue" (naming `recording` from the cue sheet's own folder), else a
// label file. Published like every output: finished under the first free
// name built from `requested`, or not at all.
struct PointsExport {
    std::string path;   // the file written; empty on failure
    std::string error;  // "<path>: <cause>" on failure
    bool ok() const { return error.empty(); }
};

PointsExport ExportSplitPoints(const SplitPlan& plan, const std::string& recording,
                               const std::string& requested);
