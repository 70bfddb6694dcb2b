#pragma once

#include <string>

// Why the file at `path` cannot be an input, found by looking at the file
// itself after opening it as media failed: "<shown> does not exist",
// "cannot read <shown>: permission denied", "<shown> is a folder, not a
// file", "<shown> is empty". Empty when the file itself reads; the cause then
// lies in its content, which the media layer's reason names. `shown` is the
// path as the caller prints it.
std::string InputFileProblem(const std::string& path, const std::string& shown);

// Why nothing can be written into the folder `folder`: "the output folder
// <shown> does not exist", "<shown> is a file, not a folder", "cannot write
// into <shown>: permission denied". Empty when files can be created there.
std::string OutputFolderProblem(const std::string& folder, const std::string& shown);
