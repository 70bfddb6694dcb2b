#pragma once

#include <string>

#include "SplitPlan.h"

// Cue sheets: the tracks of one recording as FILE, TRACK nn AUDIO and INDEX 01
// mm:ss:ff lines (75 frames a second), with TITLE and PERFORMER per track and
// for the album, and REM DATE. Read as UTF-8 (a byte-order mark is skipped),
// lines ending in LF or CRLF, values quoted or not.

// What a cue sheet is read against.
struct CueContext {
    // The cue sheet's own path: its folder is where FILE names are looked
    // up, and messages name it.
    std::string cuePath;
    // The recording being split; every FILE line must name it.
    std::string sourcePath;
    // The recording's length in seconds, < 0 when not known.
    double lengthSeconds = -1.0;
};

// The plan of a cue sheet's text, or why it was refused: "<cue>: line 7:
// <cause>" for malformed lines, tracks out of order, a time past the end of
// the recording, or a FILE that names another file than the recording.
PlanReading ReadCueSheet(const std::string& text, const CueContext& context);

// The recording a cue sheet's text names in its first FILE line, taken from
// the cue sheet's folder (`cuePath`'s); empty when it names none. Opening a
// cue sheet starts from it; ReadCueSheet then checks the rest against it.
std::string CueSheetRecording(const std::string& text, const std::string& cuePath);

// A cue sheet of `plan` for the file named `fileName` (as its FILE line
// gives it, relative to the cue sheet's folder). Times are rounded to the
// nearest 1/75 s.
std::string WriteCueSheet(const SplitPlan& plan, const std::string& fileName);
