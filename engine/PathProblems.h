#pragma once

#include <string>

// What is wrong with the file at a path that was to be read as an input,
// seen by opening it (without blocking) and looking at its type and size.
struct InputFileCheck {
    enum class Fault { None, Missing, Unreadable, Folder, Empty };
    Fault fault = Fault::None;
    int error = 0;  // errno of a failed open (Unreadable)
};
InputFileCheck CheckInputFile(const std::string& path);

// The fault as a sentence naming the file as `shown` (the path as the caller
// prints it): "<shown> does not exist", "cannot read <shown>: permission
// denied", "<shown> is a folder, not a file", "<shown> is empty"; empty for
// Fault::None, where the cause lies in the content and the media layer's
// reason names it.
std::string DescribeInputFault(const InputFileCheck& check, const std::string& shown);

// Both at once: why `path` cannot be an input, or empty when the file itself
// reads.
std::string InputFileProblem(const std::string& path, const std::string& shown);

// Why nothing can be written into the folder `folder`: "the output folder
// <shown> does not exist", "<shown> is a file, not a folder", "cannot write
// into <shown>: permission denied". Empty when files can be created there.
std::string OutputFolderProblem(const std::string& folder, const std::string& shown);
