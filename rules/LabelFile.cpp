/*
 * Reads tab-separated label lines into a split plan and writes a plan back as labels. Each line is
 * checked in turn against the recording's length and the label before it, and the first bad one
 * refuses the file. Then either every label is a range and becomes its own piece, or every label
 * is a point and PlanFromPoints cuts the recording there, the labels giving the titles; a point
 * among ranges is refused.
 */
#include "LabelFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "TextLines.h"
#include "TimeCode.h"

namespace {

// Labels are written to the microsecond; an end that rounding put a hair
// past the recording's end still ends with it.
constexpr double kEndTolerance = 0.001;

// The whole text must be one finite number of at least 0: a leading blank, trailing text, "inf" or
// "nan" gives no value.
std::optional<double> ReadSeconds(const std::string& text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end || !std::isfinite(value) || value < 0.0)
        return std::nullopt;
    return value;
}

struct Label {
    double start = 0.0;
    double end = 0.0;
    std::string text;
    int line = 0;
};

}  // namespace

PlanReading ReadLabelFile(const std::string& text, const std::string& path, double lengthSeconds) {
    PlanReading reading;
    const auto refuse = [&](int line, const std::string& cause) {
        reading.error = path + ": line " + std::to_string(line) + ": " + cause;
        return reading;
    };
    std::vector<Label> labels;
    int lineNumber = 0;
    for (const std::string& line : TextLines(text)) {
        ++lineNumber;
        // Blank lines, and the frequency lines some editors add under a
        // label of a spectral selection, say nothing about time.
        if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '\\') continue;
        const size_t firstTab = line.find('\t');
        if (firstTab == std::string::npos)
            return refuse(lineNumber, "not \"start<TAB>end<TAB>label\"");
        const size_t secondTab = line.find('\t', firstTab + 1);
        const std::string startText = line.substr(0, firstTab);
        // Without a second tab the end field runs to the end of the line, and the label text is
        // empty.
        const std::string endText = line.substr(firstTab + 1, secondTab - firstTab - 1);
        const std::optional<double> start = ReadSeconds(startText);
        const std::optional<double> end = ReadSeconds(endText);
        if (!start || !end)
            return refuse(lineNumber,
                          "\"" + (start ? endText : startText) + "\" is not a time in seconds");
        if (*end < *start) return refuse(lineNumber, "the label ends before it starts");
        // With a length of 100, a start of 100 is refused, while an end of 100.0005 passes and is
        // stored as 100.
        if (lengthSeconds >= 0.0 &&
            (*start >= lengthSeconds || *end > lengthSeconds + kEndTolerance))
            return refuse(lineNumber,
                          "the time " +
                              FormatSecondsAsTimeCode(*start >= lengthSeconds ? *start : *end) +
                              " is past the end of the recording (" +
                              FormatSecondsAsTimeCode(lengthSeconds) + ")");
        if (!labels.empty() && *start < labels.back().start)
            return refuse(lineNumber, "the label starts before the label before it");
        if (!labels.empty() && *start < labels.back().end)
            return refuse(lineNumber, "the label overlaps the label before it");
        labels.push_back({*start, lengthSeconds >= 0.0 ? std::min(*end, lengthSeconds) : *end,
                          secondTab == std::string::npos ? "" : line.substr(secondTab + 1),
                          lineNumber});
    }
    if (labels.empty()) return refuse(lineNumber, "the file has no labels");

    bool pointsOnly = true;
    for (const Label& label : labels) pointsOnly = pointsOnly && label.end == label.start;
    // Range labels need not touch: a gap between two of them falls in no piece.
    if (!pointsOnly) {
        for (const Label& label : labels) {
            if (label.end == label.start)
                return refuse(label.line, "a point label among range labels");
            reading.plan.pieces.push_back({label.start, label.end, label.text, {}});
        }
        reading.plan.lengthSeconds = lengthSeconds;
        return reading;
    }
    // Each point starts a piece, which its label names; a point at 0 only
    // names the first piece.
    std::vector<double> points;
    for (const Label& label : labels)
        if (label.start > 0.0) points.push_back(label.start);
    PlanReading fromPoints = PlanFromPoints(points, lengthSeconds, path);
    if (!fromPoints.ok()) return fromPoints;
    // Points at 60 "A" and 120 "B" give three pieces, so offset 1 leaves the first untitled and
    // "A" names [60, 120); a first point at 0 gives offset 0 and names the first piece.
    const size_t offset = labels.front().start > 0.0 ? 1 : 0;
    for (size_t i = 0; i < labels.size(); ++i)
        fromPoints.plan.pieces[i + offset].title = labels[i].text;
    return fromPoints;
}

std::string WriteLabelFile(const SplitPlan& plan) {
    std::string text;
    for (const SplitPiece& piece : plan.pieces) {
        char times[96];
        // Six decimals, so 1.5 s is written 1.500000.
        std::snprintf(times, sizeof times, "%.6f\t%.6f\t", piece.startSeconds, piece.endSeconds);
        // A label is one line.
        std::string label = piece.title;
        for (char& c : label)
            if (c == '\n' || c == '\r' || c == '\t') c = ' ';
        text += times + label + "\n";
    }
    return text;
}
