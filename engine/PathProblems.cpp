/*
 * Checks before a job whether an input path can be read and whether files can be created in an
 * output folder, and words each fault as a short English sentence. CheckInputFile opens the input
 * without blocking and sorts it by type and size; DescribeInputFault words that result, and
 * InputFileProblem chains the two. OutputFolderProblem judges the folder by stat and access alone.
 */
#include "PathProblems.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "SystemErrorText.h"

InputFileCheck CheckInputFile(const std::string& path) {
    using Fault = InputFileCheck::Fault;
    // An empty path counts as missing with ENOENT, so it reads "does not exist".
    if (path.empty()) return {Fault::Missing, ENOENT};
    // Non-blocking, so that a named pipe or a device cannot hold the caller.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        return {error == ENOENT ? Fault::Missing : Fault::Unreadable, error};
    }
    struct stat status {};
    const bool known = fstat(fd, &status) == 0;
    close(fd);
    // A file that opened but cannot be stat'ed reports no fault, leaving the cause to later
    // reading.
    if (!known) return {};
    if (S_ISDIR(status.st_mode)) return {Fault::Folder, 0};
    // Only regular files are judged by size: a pipe or device reports size 0 without being empty.
    if (S_ISREG(status.st_mode) && status.st_size == 0) return {Fault::Empty, 0};
    return {};
}

std::string DescribeInputFault(const InputFileCheck& check, const std::string& shown) {
    switch (check.fault) {
        case InputFileCheck::Fault::Missing:
            return shown + " does not exist";
        case InputFileCheck::Fault::Unreadable:
            return "cannot read " + shown + ": " + SystemErrorText(check.error);
        case InputFileCheck::Fault::Folder:
            return shown + " is a folder, not a file";
        case InputFileCheck::Fault::Empty:
            return shown + " is empty";
        case InputFileCheck::Fault::None:
            break;
    }
    return {};
}

std::string InputFileProblem(const std::string& path, const std::string& shown) {
    return DescribeInputFault(CheckInputFile(path), shown);
}

std::string OutputFolderProblem(const std::string& folder, const std::string& shown) {
    if (folder.empty()) return "no output folder given";
    struct stat status {};
    // stat follows links, so a link that leads to a folder passes as that folder.
    if (stat(folder.c_str(), &status) != 0) {
        const int error = errno;
        if (error == ENOENT) return "the output folder " + shown + " does not exist";
        return "cannot reach " + shown + ": " + SystemErrorText(error);
    }
    if (S_ISREG(status.st_mode)) return shown + " is a file, not a folder";
    if (!S_ISDIR(status.st_mode)) return shown + " is not a folder";
    // Creating a file takes both: writing the folder and passing through it.
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return "cannot write into " + shown + ": " + SystemErrorText(errno);
    return {};
}
