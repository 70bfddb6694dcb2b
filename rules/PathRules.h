#pragma once

#include <optional>
#include <string>

// Text rules for file and folder paths, shared by the main window and the
// command line tool. They look for the platform's separator ('/').

inline constexpr char kPathSeparator = '/';

// Collapses every pair of consecutive separators into one, unless the path's
// first separator is its first character (a root or network path is kept as
// given).
std::string CollapseDoubledSeparators(const std::string& path);

// The part of the path after its last separator; the whole path without one.
std::string FileNameOf(const std::string& path);

// The name up to its last '.'; nothing when the name has no '.'.
std::optional<std::string> BaseNameOf(const std::string& name);

// The extension an output-format text names: the characters after its last
// '*', cut before the first ')' that follows ("MP3-...(*.mp3)" gives ".mp3").
std::string ExtensionFromFormatText(const std::string& formatText);

// The output path for an input: folder + separator + the input's file name
// up to its last '.' + extension, joined as they stand (a folder ending in a
// separator gives two). A file is known by what it holds, not by its name: a
// name without an extension (or one that is only an extension) is taken
// whole. Nothing when the path names no file.
std::optional<std::string> OutputPathFor(const std::string& folder, const std::string& inputPath,
                                         const std::string& extension);

// `text` (a title, a label) as a file name: every character that cannot be
// in a file name here or on the usual removable-disk file systems
// ('/', '\\', ':', '*', '?', '"', '<', '>', '|' and control characters)
// becomes '_', and blanks and dots at either end are dropped. Empty when
// nothing is left. The one place where free text becomes a file name.
std::string FileNameFromText(const std::string& text);
