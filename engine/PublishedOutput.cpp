#include "PublishedOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "FreeName.h"
#include "SystemErrorText.h"

namespace {

// Bounds the search for a free name, as the free-name rule does.
constexpr int32_t kMaxSuffix = 1000000;

// Tries at most this many random temporary names before giving up.
constexpr int kTemporaryTries = 64;

// A hidden name no output takes: it starts with a dot and ends in ".part".
std::string RandomTemporaryName() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    std::uniform_int_distribution<int> pick(0, int(sizeof kLetters) - 2);
    std::string name = ".zorvani-";
    for (int i = 0; i < 12; ++i) name.push_back(kLetters[pick(source)]);
    return name + ".part";
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

PublishedOutput::~PublishedOutput() {
    Discard();
}

bool PublishedOutput::Fail(const std::string& path, const std::string& cause) {
    if (m_error.empty()) {
        m_error = cause;
        m_errorPath = path;
    }
    return false;
}

bool PublishedOutput::Create(const std::string& requested) {
    Discard();
    m_requested = requested;
    m_path.clear();
    if (NameOf(requested).empty()) return Fail(requested, "the path names no file");
    return OpenFolder() && CreateTemporary();
}

bool PublishedOutput::OpenFolder() {
    m_folderPath = FolderOf(m_requested);
    m_folder = open(m_folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder one may write into but not list still takes new files; it
    // only cannot be synced.
    if (m_folder < 0 && errno == EACCES)
        m_folder = open(m_folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_folder >= 0) return true;
    switch (errno) {
        case ENOENT:
            return Fail(m_folderPath, "the output folder does not exist");
        case ENOTDIR:
            return Fail(m_folderPath, "the output folder is not a folder");
        default:
            return Fail(m_folderPath,
                        "the output folder cannot be opened: " + SystemErrorText(errno));
    }
}

bool PublishedOutput::CreateTemporary() {
    for (int attempt = 0; attempt < kTemporaryTries; ++attempt) {
        const std::string name = RandomTemporaryName();
        // O_EXCL never opens an existing file, nor follows a link planted
        // under the name; O_NOFOLLOW says so once more.
        m_file = openat(m_folder, name.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (m_file >= 0) {
            m_temporaryName = name;
            return true;
        }
        switch (errno) {
            case EEXIST:
                continue;
            case EACCES:
            case EPERM:
                return Fail(m_folderPath, "the output folder is not writable");
            case EROFS:
                return Fail(m_folderPath,
                            "the output folder is not writable (read-only file system)");
            default:
                return Fail(m_requested, SystemErrorText(errno));
        }
    }
    return Fail(m_folderPath, "no temporary file can be created in the output folder");
}

bool PublishedOutput::StillOurs(dev_t device, ino_t inode) const {
    struct stat now {};
    return fstatat(m_folder, m_temporaryName.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
           now.st_dev == device && now.st_ino == inode;
}

bool PublishedOutput::Link(const std::string& name, bool& taken) {
    taken = false;
    const char* from = m_temporaryName.c_str();
    if (renameat2(m_folder, from, m_folder, name.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) {
        taken = true;
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return Fail(m_requested, SystemErrorText(errno));
    // File systems without the no-replace rename: a new hard link never
    // replaces anything either.
    if (linkat(m_folder, from, m_folder, name.c_str(), 0) != 0) {
        if (errno == EEXIST) {
            taken = true;
            return true;
        }
        return Fail(m_requested, SystemErrorText(errno));
    }
    unlinkat(m_folder, from, 0);
    return true;
}

bool PublishedOutput::Publish(int32_t& suffix) {
    suffix = -1;
    if (m_file < 0 || m_temporaryName.empty()) return Fail(m_requested, "no file to publish");
    // The data reach the device before the name does, so that the name never
    // holds a file a power loss could leave short.
    struct stat ours {};
    if (fsync(m_file) != 0 || fstat(m_file, &ours) != 0)
        return Fail(m_requested, SystemErrorText(errno));
    const int closed = close(m_file);
    m_file = -1;
    if (closed != 0) return Fail(m_requested, SystemErrorText(errno));
    if (!StillOurs(ours.st_dev, ours.st_ino))
        return Fail(m_requested, "the temporary file was replaced");

    for (int32_t counter = -1; counter <= kMaxSuffix; ++counter) {
        const std::string candidate = CandidateName(m_requested, counter);
        bool taken = false;
        if (!Link(NameOf(candidate), taken)) return false;
        if (taken) continue;
        suffix = counter;
        m_temporaryName.clear();
        m_path = candidate;
        // The new name itself reaches the device; a folder opened without
        // read access cannot be synced, and the file is published anyway.
        fsync(m_folder);
        close(m_folder);
        m_folder = -1;
        return true;
    }
    return Fail(m_requested, "no free name is left");
}

void PublishedOutput::Discard() {
    if (m_file >= 0) close(m_file);
    m_file = -1;
    if (!m_temporaryName.empty() && m_folder >= 0) unlinkat(m_folder, m_temporaryName.c_str(), 0);
    m_temporaryName.clear();
    if (m_folder >= 0) close(m_folder);
    m_folder = -1;
}
