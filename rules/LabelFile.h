#pragma once

#include <string>

#include "SplitPlan.h"

// Label files as audio editors export them: one label a line, "start <TAB>
// end <TAB> text", times in seconds with a '.' decimal point. A label whose
// start and end are the same is a point; a file of points only gives the
// pieces between them, any other gives one piece per label.

// The plan of a label file's text, or why it was refused ("<path>: line 3:
// <cause>"). `lengthSeconds` (< 0: not known) is needed for a file of points.
PlanReading ReadLabelFile(const std::string& text, const std::string& path, double lengthSeconds);

// A label file of `plan`, one label per piece, times to the microsecond.
std::string WriteLabelFile(const SplitPlan& plan);
