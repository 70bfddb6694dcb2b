/*
 * Builds split plans from points, a fixed interval, a typed list or found silences, and names and
 * numbers their pieces. PlanEvery and PlanAt only turn text into points and leave every check to
 * PlanFromPoints, which refuses the whole plan at the first bad point. Each piece after the first
 * starts on the very double its predecessor ends on.
 */
#include "SplitPlan.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "PathRules.h"
#include "TimeCode.h"

namespace {

std::string SecondsText(double seconds) {
    return FormatSecondsAsTimeCode(seconds);
}

// `time` names where it was given ("--at 3:00").
std::string CheckInside(double time, double lengthSeconds, const std::string& what) {
    // A point at or before 0 is refused, and with a known length one at or past its end.
    if (time <= 0.0) return what + ": a point at " + SecondsText(time) + " leaves an empty piece";
    if (lengthSeconds >= 0.0 && time >= lengthSeconds)
        return what + ": the point " + SecondsText(time) + " is past the end of the recording (" +
               SecondsText(lengthSeconds) + ")";
    return {};
}

std::string NumberText(size_t number, size_t total) {
    // The width follows the total: with 120 pieces, 7 is "007"; with five, 5 is "05".
    const int digits = std::max<int>(2, int(std::to_string(total).size()));
    char text[32];
    std::snprintf(text, sizeof text, "%0*zu", digits, number);
    return text;
}

}  // namespace

PlanReading PlanFromPoints(const std::vector<double>& points, double lengthSeconds,
                           const std::string& what) {
    PlanReading reading;
    // A length of 0 is refused too, so the checks below always have a known length.
    if (lengthSeconds <= 0.0) {
        reading.error = what + ": the length of the recording is not known";
        return reading;
    }
    double previous = 0.0;
    for (size_t i = 0; i < points.size(); ++i) {
        const double point = points[i];
        if (const std::string problem = CheckInside(point, lengthSeconds, what); !problem.empty()) {
            reading.error = problem;
            return reading;
        }
        if (i > 0 && point <= previous) {
            reading.error = what + ": the point " + SecondsText(point) +
                            " is not after the one before it (" + SecondsText(previous) + ")";
            return reading;
        }
        // Points 60 and 120 on a 200 s recording give [0, 60), [60, 120) and [120, 200); no points
        // give one piece over the whole length.
        reading.plan.pieces.push_back({previous, point, {}, {}});
        previous = point;
    }
    reading.plan.pieces.push_back({previous, lengthSeconds, {}, {}});
    reading.plan.lengthSeconds = lengthSeconds;
    return reading;
}

PlanReading PlanEvery(const std::string& text, double lengthSeconds) {
    const std::optional<int32_t> ms = ParseTimeCodeStrict(text);
    if (!ms || *ms <= 0) {
        PlanReading refused;
        refused.error = "--every \"" + text + "\" is not a length: " + kTimeCodeForms;
        return refused;
    }
    std::vector<double> points;
    // Whole milliseconds times a count: every point is exact, none drifts.
    for (int64_t at = *ms; lengthSeconds > 0.0 && double(at) / 1000.0 < lengthSeconds; at += *ms)
        points.push_back(MsToEngineSeconds(int32_t(at)));
    // "90" on 200 s makes points 90 and 180; at exactly 180 s the loop stops after 90, so no empty
    // last piece appears; with no known length it makes none and PlanFromPoints refuses.
    return PlanFromPoints(points, lengthSeconds, "--every " + text);
}

PlanReading PlanAt(const std::string& list, double lengthSeconds) {
    std::vector<double> points;
    size_t from = 0;
    for (;;) {
        const size_t comma = list.find(',', from);
        // An empty item, as after a trailing comma, does not parse and is refused by name.
        const std::string item = list.substr(from, comma - from);
        const std::optional<int32_t> ms = ParseTimeCodeStrict(item);
        if (!ms) {
            PlanReading refused;
            refused.error = "--at \"" + item + "\" is not a time: " + kTimeCodeForms;
            return refused;
        }
        points.push_back(MsToEngineSeconds(*ms));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return PlanFromPoints(points, lengthSeconds, "--at");
}

PlanReading PlanFromSilences(const std::vector<std::pair<double, double>>& silences,
                             double lengthSeconds, bool leaveOut) {
    PlanReading reading;
    SplitPlan& plan = reading.plan;
    // The plan keeps the full length even when a trailing silence shortens the local one below.
    plan.lengthSeconds = lengthSeconds;
    double soundFrom = 0.0;
    for (const auto& [start, end] : silences) {
        // Length 100 with silences [0, 2), [40, 44), [98, 100): left out, the pieces are [2, 40)
        // and [44, 98); split, they are [0, 42) and [42, 100).
        const bool atStart = start <= 0.0;
        const bool atEnd = lengthSeconds >= 0.0 && end >= lengthSeconds;
        if (atStart) {
            if (leaveOut) soundFrom = end;
            continue;
        }
        if (atEnd) {
            if (leaveOut) lengthSeconds = start;
            break;
        }
        if (leaveOut) {
            plan.pieces.push_back({soundFrom, start, {}, {}});
            soundFrom = end;
        } else {
            const double middle = (start + end) / 2.0;
            plan.pieces.push_back({soundFrom, middle, {}, {}});
            soundFrom = middle;
        }
    }
    if (lengthSeconds > soundFrom) plan.pieces.push_back({soundFrom, lengthSeconds, {}, {}});
    // One silence over the whole recording, left out, moves soundFrom to the end and leaves no
    // piece.
    if (plan.pieces.empty()) reading.error = "the recording is silent throughout";
    return reading;
}

std::vector<double> SplitPoints(const SplitPlan& plan) {
    std::vector<double> points;
    // A plan of one piece has no points.
    for (size_t i = 1; i < plan.pieces.size(); ++i) points.push_back(plan.pieces[i].startSeconds);
    return points;
}

std::string PieceFileName(const SplitPlan& plan, size_t index, const std::string& sourcePath) {
    const std::string number = NumberText(index + 1, plan.pieces.size());
    // An index past the last piece has no title and is named from the source.
    const std::string title =
        index < plan.pieces.size() ? FileNameFromText(plan.pieces[index].title) : "";
    if (!title.empty()) return number + " - " + title + ".mp3";
    const std::string name = FileNameOf(sourcePath);
    const std::optional<std::string> base = BaseNameOf(name);
    // With 12 pieces, piece 2 titled "Intro: Live" is "03 - Intro_ Live.mp3"; untitled, from
    // "/x/tape.wav" it is "tape-03.mp3".
    return (base && !base->empty() ? *base : name) + "-" + number + ".mp3";
}

std::string PieceTrackTag(const SplitPlan& plan, size_t index) {
    // No padding here: piece 2 of 12 is "3/12".
    return std::to_string(index + 1) + "/" + std::to_string(plan.pieces.size());
}
