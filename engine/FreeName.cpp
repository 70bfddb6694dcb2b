#include "FreeName.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

// Bounds the search so that a folder full of numbered copies cannot keep the
// worker busy for ever.
constexpr int32_t kMaxSuffix = 1000000;

bool NameTaken(const std::string& path) {
    std::error_code error;
    // symlink_status: a dangling link is a taken name too, since writing
    // through it would create a file somewhere else.
    return std::filesystem::symlink_status(path, error).type() !=
           std::filesystem::file_type::not_found;
}

}  // namespace

std::string CandidateName(const std::string& requested, int32_t suffix) {
    if (suffix < 0) return requested;
    std::string counter = std::to_string(suffix);
    counter.insert(counter.begin(), '(');
    counter.push_back(')');
    const size_t slash = requested.find_last_of('/');
    const size_t dot = requested.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return requested + counter;
    return requested.substr(0, dot) + counter + requested.substr(dot);
}

std::string FindFreeName(const std::string& requested, int32_t& suffix) {
    suffix = -1;
    std::string candidate = requested;
    while (NameTaken(candidate) && suffix < kMaxSuffix)
        candidate = CandidateName(requested, ++suffix);
    return candidate;
}

std::string ClaimFreeName(const std::string& requested, int32_t& suffix) {
    if (requested.empty()) return {};
    suffix = -1;
    while (suffix < kMaxSuffix) {
        const std::string candidate = CandidateName(requested, suffix);
        if (!NameTaken(candidate)) {
            const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                close(fd);
                return candidate;
            }
            if (errno != EEXIST) return {};
        }
        ++suffix;
    }
    return {};
}
