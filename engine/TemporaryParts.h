#pragma once

#include <string>

// Hidden ".zorvani-XXXXXXXXXXXX.part" files: where a file system cannot make
// an unnamed file, an output is written under such a name. The job writing
// one holds an flock on it for as long as it writes, so a part that nobody
// holds is what a killed run left behind, and any later job may remove it.

// True for the names of such files.
bool IsTemporaryPartName(const std::string& name);

// Creates a new part in `folder` (exclusively, never through a link) and
// locks it; the descriptor is open for writing, `name` says where it is.
// -1 with `error` set (an errno value) when none can be made.
int CreateLockedPart(int folder, std::string& name, int& error);

// Removes the parts of `folder` that no process holds. A folder that cannot
// be listed, or a part that cannot be opened or removed, is left as it is.
void RemoveStaleParts(int folder);
