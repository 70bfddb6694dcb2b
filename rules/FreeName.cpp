#include "FreeName.h"


#include <filesystem>
#include <system_error>

namespace {

// Bounds the search so that a folder full of numbered copies cannot keep the
// worker busy for ever.
constexpr int32_t kMaxSuffix = 1000000;

constexpr size_t kMaxNameBytes = 255;

bool NameTaken(const std::string& path) {
    std::error_code error;
    // symlink_status: a dangling link is a taken name too, since writing
    // through it would create a file somewhere else.
    return std::filesystem::symlink_status(path, error).type() !=
           std::filesystem::file_type::not_found;
}

}  // namespace

std::string CandidateName(const std::string& requested, int32_t suffix) {
    const size_t slash = requested.find_last_of('/');
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = requested.find_last_of('.');
    const size_t extensionAt = dot == std::string::npos || dot < nameAt ? requested.size() : dot;
    std::string base = requested.substr(nameAt, extensionAt - nameAt);
    const std::string extension = requested.substr(extensionAt);
    std::string counter;
    if (suffix >= 0) {
        counter = std::to_string(suffix);
        counter.insert(counter.begin(), '(');
        counter.push_back(')');
    }
    // A file name holds at most 255 bytes: the base gives way, at a character
    // boundary, so that the counter and the extension survive.
    const size_t fixed = counter.size() + extension.size();
    if (base.size() + fixed > kMaxNameBytes) {
        size_t keep = fixed < kMaxNameBytes ? kMaxNameBytes - fixed : 0;
        while (keep > 0 && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) --keep;
        base.resize(keep);
    }
    return requested.substr(0, nameAt) + base + counter + extension;
}

std::string FindFreeName(const std::string& requested, int32_t& suffix) {
    suffix = -1;
    std::string candidate = CandidateName(requested, -1);
    while (NameTaken(candidate) && suffix < kMaxSuffix)
        candidate = CandidateName(requested, ++suffix);
    return candidate;
}
