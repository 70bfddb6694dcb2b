#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "AVConvert.h"

// Helpers the cut and join commands share: probing, following a running
// worker on the terminal, Ctrl-C as Stop, and the per-file result lines.
namespace cli {

// Keeps FFmpeg's own log lines off the terminal; the commands report in
// their own words.
void QuietLibraryLog();

// "<path>: error <result> (<meaning>): <cause>" for a probe that failed.
std::string ProbeFailureLine(const AVConvert& engine, const std::string& path, int result);

// Probes `path` with the engine; prints the reason and returns false when the
// file is rejected (a negative result or a duration that cannot be known).
bool ProbeForJob(AVConvert& engine, const std::string& path);

// Follows the running worker until it has returned: a progress bar on a
// terminal, plain lines otherwise. A stop signal (see StopSignals, which the
// caller installs before starting the worker) sets the stop flag; the worker
// still finishes the file. Returns true when the user stopped the job.
bool FollowWorker(AVConvert& engine, const std::string& label);

// How the job made its output: "lossless frame copy", "frames copied, 2 of
// 80 re-encoded at the seams and edges" (", edges and fades" with fades), or
// "re-encoded: <why>" when a copy was possible in principle, else
// "re-encoded".
std::string WayLine(const AVConvert& engine);

// The line for a finished entry that did not complete: its reason when the
// engine gave one, else "<file>: Failure"; for the entry a stop came in
// "Stopped, partly kept (<length in the kept file>)", and "Not reached" for
// an entry none of whose audio is in the output. Paths are printable (see
// PrintablePath).
std::string EntryFailureLine(const AVConvert& engine, int index, const std::string& file);

// Reads "--name value" options; false with a message on an unknown option or
// a missing or empty value. Plain arguments are appended to `positional`, and so is
// everything after "--".
bool ParseOptions(const std::vector<std::string>& args,
                  const std::vector<std::string>& valueOptions,
                  std::vector<std::pair<std::string, std::string>>& options,
                  std::vector<std::string>& positional);

// A number of seconds ("2", "0.25"); prints why and gives nothing when the
// text is not one. Negative numbers are read, for the caller to refuse with
// its own reason.
std::optional<double> ParseSeconds(const char* option, const std::string& text);

}  // namespace cli
