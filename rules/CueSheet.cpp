/*
 * Reads and writes the cue sheets that describe how one recording is cut into pieces. ReadCueSheet
 * feeds each line from TextLines through SplitLine, which yields a command and its values. It then
 * checks the commands in the order a cue sheet needs: FILE before TRACK, TRACK before INDEX, and
 * one INDEX 01 per track. It stops at the first error it finds. The INDEX 01 frame counts
 * collected along the way become each piece's start and end seconds. WriteCueSheet emits the
 * reverse form, and CueSheetRecording only looks for the first usable FILE line.
 */
#include "CueSheet.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

#include "PathRules.h"
#include "TextLines.h"
#include "TimeCode.h"

namespace fs = std::filesystem;

namespace {

// Cue sheet times count frames of 1/75 second, so both reading and formatting divide or multiply
// by this.
constexpr int kFramesPerSecond = 75;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool AllDigits(const std::string& text) {
    // Empty text is not a number, and the cap of nine digits keeps the later std::stoll calls and
    // the frame arithmetic far from overflow.
    if (text.empty() || text.size() > 9) return false;
    for (const char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string Upper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// One line cut into its command and its values. A value is a quoted text
// (blanks kept) or a word; `rest` is what follows the command, unquoted, for
// the free-text commands, whose values are often written without quotes.
struct CueLine {
    std::string command;
    std::vector<std::string> values;
    std::string rest;
    std::string problem;
};

// The command is the first word, uppercased. `rest` is everything after the blanks that follow it,
// with trailing blanks trimmed. The values are then read left to right. On a problem it returns at
// once, keeping only the values read so far.
CueLine SplitLine(const std::string& line) {
    CueLine cut;
    size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < line.size() && IsBlank(line[at])) ++at;
    };
    skipBlanks();
    const size_t commandAt = at;
    while (at < line.size() && !IsBlank(line[at])) ++at;
    cut.command = Upper(line.substr(commandAt, at - commandAt));
    skipBlanks();
    size_t restEnd = line.size();
    while (restEnd > at && IsBlank(line[restEnd - 1])) --restEnd;
    cut.rest = line.substr(at, restEnd - at);
    while (at < line.size()) {
        if (line[at] == '"') {
            const size_t close = line.find('"', at + 1);
            if (close == std::string::npos) {
                cut.problem = "a quoted value has no closing quote";
                return cut;
            }
            cut.values.push_back(line.substr(at + 1, close - at - 1));
            at = close + 1;
            // A closing quote must be followed by a blank or the end, so `"a"b` is refused rather
            // than read as two values.
            if (at < line.size() && !IsBlank(line[at])) {
                cut.problem = "text right after a closing quote";
                return cut;
            }
        } else {
            const size_t wordAt = at;
            while (at < line.size() && !IsBlank(line[at])) ++at;
            cut.values.push_back(line.substr(wordAt, at - wordAt));
        }
        skipBlanks();
    }
    return cut;
}

// A free-text value: the quoted text, or the whole rest of the line.
std::string FreeText(const CueLine& line) {
    // `TITLE "Side A"` gives Side A. `TITLE Side A` gives the rest, Side A. `TITLE "A" "B"` has
    // two values, so the whole rest, quotes included, is kept.
    if (!line.rest.empty() && line.rest.front() == '"' && line.values.size() == 1)
        return line.values[0];
    return line.rest;
}

// "mm:ss:ff" in frames; minutes may have any number of digits.
std::optional<int64_t> ReadCueTime(const std::string& text) {
    const size_t first = text.find(':');
    // Both colons are required. A third colon leaves "ff" holding a colon, which fails the digit
    // check below.
    const size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second == std::string::npos) return std::nullopt;
    const std::string mm = text.substr(0, first);
    const std::string ss = text.substr(first + 1, second - first - 1);
    const std::string ff = text.substr(second + 1);
    if (!AllDigits(mm) || !AllDigits(ss) || !AllDigits(ff) || ss.size() != 2 || ff.size() != 2)
        return std::nullopt;
    const int64_t seconds = std::stoll(ss), frames = std::stoll(ff);
    if (seconds >= 60 || frames >= kFramesPerSecond) return std::nullopt;
    // For example "3:05:10" gives (3*60+5)*75+10 = 13885 frames; seconds of 60 or more, or frames
    // of 75 or more, were already refused.
    return (std::stoll(mm) * 60 + seconds) * kFramesPerSecond + frames;
}

std::string FormatCueTime(double seconds) {
    // The time is rounded to the nearest frame, and negative seconds are clamped to zero. For
    // example 61.5 s is 4612.5 frames, which rounds to 4613 and prints as "01:01:38". Minutes past
    // 99 simply print wider.
    const int64_t frames = std::llround(std::max(0.0, seconds) * kFramesPerSecond);
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld",
                  static_cast<long long>(frames / (60 * kFramesPerSecond)),
                  static_cast<long long>(frames / kFramesPerSecond % 60),
                  static_cast<long long>(frames % kFramesPerSecond));
    return text;
}

// Whether the cue's FILE value, taken relative to the cue's folder, is the
// recording: the same file when both exist, else the same path.
bool NamesSource(const std::string& fileValue, const CueContext& context) {
    // An absolute FILE value replaces the folder under fs::path's `/`.
    const fs::path named = fs::path(context.cuePath).parent_path() / fs::path(fileValue);
    std::error_code error;
    // std::filesystem::equivalent fails, setting the error code, when either file is missing; the
    // code then falls back to comparing normalized absolute paths.
    if (fs::equivalent(named, context.sourcePath, error)) return true;
    const fs::path a = fs::absolute(named, error).lexically_normal();
    const fs::path b = fs::absolute(context.sourcePath, error).lexically_normal();
    return a == b;
}

// A cue value cannot hold a double quote.
std::string Quoted(const std::string& value) {
    // SplitLine ends a quoted value at the next double quote, so double quotes are turned into
    // single quotes to keep the value readable.
    std::string text = value;
    for (char& c : text)
        if (c == '"') c = '\'';
    return "\"" + text + "\"";
}

}  // namespace

// Returns the first FILE line that splits cleanly and has a value, resolved against the cue's
// folder, without checking that the file exists. It returns an empty string when there is none.
std::string CueSheetRecording(const std::string& text, const std::string& cuePath) {
    for (const std::string& raw : TextLines(text)) {
        const CueLine line = SplitLine(raw);
        // Malformed lines are skipped here rather than refused, unlike in ReadCueSheet.
        if (line.command != "FILE" || !line.problem.empty() || line.values.empty()) continue;
        return (fs::path(cuePath).parent_path() / fs::path(line.values[0])).string();
    }
    return {};
}

PlanReading ReadCueSheet(const std::string& text, const CueContext& context) {
    PlanReading reading;
    SplitPlan& plan = reading.plan;
    plan.lengthSeconds = context.lengthSeconds;
    std::vector<int64_t> startFrames;
    bool haveFile = false;
    int trackLine = 0;  // the line of the open track, 0 before the first
    bool trackHasStart = false;
    int lineNumber = 0;
    // Returns a copy of the reading with its partial plan, so each check ends the read with a
    // message naming the cue path and line.
    const auto refuse = [&](int line, const std::string& cause) {
        reading.error = context.cuePath + ": line " + std::to_string(line) + ": " + cause;
        return reading;
    };
    for (const std::string& raw : TextLines(text)) {
        ++lineNumber;
        const CueLine line = SplitLine(raw);
        if (line.command.empty()) continue;
        if (!line.problem.empty()) return refuse(lineNumber, line.problem);
        const std::string& command = line.command;
        const size_t count = line.values.size();
        if (command == "REM") {
            // Only a REM DATE before the first TRACK is kept, and a later one of these replaces an
            // earlier one.
            if (count >= 2 && Upper(line.values[0]) == "DATE" && trackLine == 0)
                plan.date = line.values[1];
        } else if (command == "FILE") {
            if (count < 1 || count > 2) return refuse(lineNumber, "FILE needs a name and a type");
            // Several FILE lines are accepted, but each must name the recording being split.
            if (!NamesSource(line.values[0], context))
                return refuse(lineNumber, "FILE \"" + line.values[0] +
                                              "\" names another file than the one being split (" +
                                              FileNameOf(context.sourcePath) + ")");
            haveFile = true;
        } else if (command == "TRACK") {
            if (count != 2 || !AllDigits(line.values[0]))
                return refuse(lineNumber, "TRACK needs a number and a type (TRACK 01 AUDIO)");
            if (Upper(line.values[1]) != "AUDIO")
                return refuse(lineNumber,
                              "track " + line.values[0] + " is not audio (" + line.values[1] + ")");
            if (!haveFile) return refuse(lineNumber, "TRACK before any FILE line");
            // A missing INDEX 01 is found only when the next track opens, and it is reported at
            // that track's own line.
            if (trackLine != 0 && !trackHasStart)
                return refuse(trackLine, "the track has no INDEX 01 line");
            plan.pieces.push_back({});
            trackLine = lineNumber;
            trackHasStart = false;
        } else if (command == "INDEX") {
            if (count != 2 || !AllDigits(line.values[0]))
                return refuse(lineNumber, "INDEX needs a number and a time (INDEX 01 mm:ss:ff)");
            const std::optional<int64_t> frames = ReadCueTime(line.values[1]);
            if (!frames)
                return refuse(lineNumber, "\"" + line.values[1] +
                                              "\" is not a time in mm:ss:ff (75 frames a second)");
            if (trackLine == 0) return refuse(lineNumber, "INDEX before any TRACK line");
            // Indexes other than 01, such as 00 for a pregap, are checked for form but do not set
            // a start.
            if (std::stoll(line.values[0]) != 1) continue;
            if (trackHasStart) return refuse(lineNumber, "a second INDEX 01 in one track");
            const double seconds = double(*frames) / kFramesPerSecond;
            // Starts must strictly increase, so no piece can have zero or negative length.
            if (!startFrames.empty() && *frames <= startFrames.back())
                return refuse(lineNumber, "the track starts at " + line.values[1] +
                                              ", not after the track before it");
            // A negative length means the recording's length is unknown, and the bound check is
            // skipped.
            if (context.lengthSeconds >= 0.0 && seconds >= context.lengthSeconds)
                return refuse(lineNumber, "the time " + line.values[1] +
                                              " is past the end of the recording (" +
                                              FormatSecondsAsTimeCode(context.lengthSeconds) + ")");
            startFrames.push_back(*frames);
            trackHasStart = true;
        } else if (command == "TITLE" || command == "PERFORMER") {
            if (line.rest.empty()) return refuse(lineNumber, command + " needs a value");
            // Before the first TRACK these commands set the album fields; after it they set the
            // newest piece's fields.
            std::string& field = trackLine == 0
                                     ? (command == "TITLE" ? plan.albumTitle : plan.albumPerformer)
                                     : (command == "TITLE" ? plan.pieces.back().title
                                                           : plan.pieces.back().performer);
            field = FreeText(line);
        } else if (command == "CATALOG" || command == "CDTEXTFILE" || command == "FLAGS" ||
                   command == "ISRC" || command == "PREGAP" || command == "POSTGAP" ||
                   command == "SONGWRITER") {
            // Facts of a disc that no piece of a file needs.
        } else {
            return refuse(lineNumber, "\"" + line.command + "\" is not a cue sheet command");
        }
    }
    // Here lineNumber is the last line read, so the message points at the end of the sheet.
    if (trackLine == 0) return refuse(lineNumber, "the cue sheet has no TRACK lines");
    if (!trackHasStart) return refuse(trackLine, "the track has no INDEX 01 line");
    // Each track ends where the next starts: one double for both.
    for (size_t i = 0; i < plan.pieces.size(); ++i) {
        plan.pieces[i].startSeconds = double(startFrames[i]) / kFramesPerSecond;
        if (i > 0) plan.pieces[i - 1].endSeconds = plan.pieces[i].startSeconds;
    }
    // The last piece runs to the recording's end, or to infinity when the length is unknown.
    plan.pieces.back().endSeconds = context.lengthSeconds >= 0.0
                                        ? context.lengthSeconds
                                        : std::numeric_limits<double>::infinity();
    return reading;
}

// Writes a sheet that ReadCueSheet accepts. Tracks are numbered from their position, and only
// INDEX 01 is written, since each end is the next start. fileName is written as given, while the
// reader resolves it against the cue's folder.
std::string WriteCueSheet(const SplitPlan& plan, const std::string& fileName) {
    std::string text;
    if (!plan.date.empty()) text += "REM DATE " + plan.date + "\n";
    if (!plan.albumPerformer.empty()) text += "PERFORMER " + Quoted(plan.albumPerformer) + "\n";
    if (!plan.albumTitle.empty()) text += "TITLE " + Quoted(plan.albumTitle) + "\n";
    const std::string name = FileNameOf(fileName);
    // The FILE type is MP3 when the name ends in .mp3 in any case, and WAVE otherwise.
    const bool mp3 = name.size() > 4 && Upper(name.substr(name.size() - 4)) == ".MP3";
    text += "FILE " + Quoted(fileName) + (mp3 ? " MP3\n" : " WAVE\n");
    for (size_t i = 0; i < plan.pieces.size(); ++i) {
        const SplitPiece& piece = plan.pieces[i];
        char number[24];
        // For example, piece 0 prints as "01", and the hundredth piece prints as "100".
        std::snprintf(number, sizeof number, "%02zu", i + 1);
        text += std::string("  TRACK ") + number + " AUDIO\n";
        if (!piece.title.empty()) text += "    TITLE " + Quoted(piece.title) + "\n";
        if (!piece.performer.empty()) text += "    PERFORMER " + Quoted(piece.performer) + "\n";
        text += "    INDEX 01 " + FormatCueTime(piece.startSeconds) + "\n";
    }
    return text;
}
