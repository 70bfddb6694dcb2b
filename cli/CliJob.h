#pragma once

#include <string>
#include <utility>
#include <vector>

#include "AVConvert.h"

// Helpers the cut and join commands share: naming outputs the way the windows
// do, following a running worker on the terminal, and Ctrl-C as Stop.
namespace cli {

// Keeps FFmpeg's own log lines off the terminal; the commands report in
// their own words.
void QuietLibraryLog();

// DIR + separator + the file name of `input` up to its last "." + ".mp3";
// empty when the file name has no "." (the windows leave the output path
// empty then, and the entry fails).
std::string OutputPathFor(const std::string& folder, const std::string& input);

// Probes `path` with the engine; prints the reason and returns false when the
// file is rejected (a negative result or a duration that cannot be known).
bool ProbeForJob(AVConvert& engine, const std::string& path);

// Follows the running worker until it has returned: a progress bar on a
// terminal, plain lines otherwise. Ctrl-C sets the stop flag; the worker
// still finishes the file. Returns true when the user stopped the job.
bool FollowWorker(AVConvert& engine, const std::string& label);

// Reads "--name value" options; false with a message on an unknown option or
// a missing value. Plain arguments are appended to `positional`.
bool ParseOptions(const std::vector<std::string>& args,
                  const std::vector<std::string>& valueOptions,
                  std::vector<std::pair<std::string, std::string>>& options,
                  std::vector<std::string>& positional);

}  // namespace cli
