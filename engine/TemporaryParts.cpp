#include "TemporaryParts.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <vector>

namespace {

constexpr char kPrefix[] = ".zorvani-";
constexpr char kSuffix[] = ".part";

// Tries at most this many random names before giving up.
constexpr int kTries = 64;

std::string RandomPartName() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    std::uniform_int_distribution<int> pick(0, int(sizeof kLetters) - 2);
    std::string name = kPrefix;
    for (int i = 0; i < 12; ++i) name.push_back(kLetters[pick(source)]);
    return name + kSuffix;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::vector<std::string> PartsIn(int folder) {
    std::vector<std::string> names;
    // A descriptor of its own: the listing closes it.
    const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return names;
    DIR* dir = fdopendir(listing);
    if (dir == nullptr) {
        close(listing);
        return names;
    }
    while (const dirent* entry = readdir(dir))
        if (IsTemporaryPartName(entry->d_name)) names.emplace_back(entry->d_name);
    closedir(dir);
    return names;
}

// Removes the part when no process holds it. The lock is taken before the
// name is removed and held while it is, so a job that created the part a
// moment ago either holds it already (and it stays) or finds its own file
// gone when it comes to lock it (and makes another).
void RemoveIfStale(int folder, const std::string& name) {
    struct stat named {};
    if (fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode))
        return;
    const int part = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (part < 0) return;
    struct stat opened {};
    if (fstat(part, &opened) == 0 && SameFile(opened, named) &&
        flock(part, LOCK_EX | LOCK_NB) == 0) {
        struct stat now {};
        if (fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, opened))
            unlinkat(folder, name.c_str(), 0);
    }
    close(part);
}

}  // namespace

bool IsTemporaryPartName(const std::string& name) {
    const size_t prefix = sizeof kPrefix - 1, suffix = sizeof kSuffix - 1;
    return name.size() > prefix + suffix && name.compare(0, prefix, kPrefix) == 0 &&
           name.compare(name.size() - suffix, suffix, kSuffix) == 0;
}

int CreateLockedPart(int folder, std::string& name, int& error) {
    error = EEXIST;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        name = RandomPartName();
        // O_EXCL never opens an existing file, nor follows a link planted
        // under the name; O_NOFOLLOW says so once more.
        const int part = openat(folder, name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (part < 0) {
            if (errno == EEXIST) continue;
            error = errno;
            return -1;
        }
        // Held by someone else: another job took it for stale in the moment
        // between its creation and this lock, and removes it.
        if (flock(part, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            close(part);
            continue;
        }
        // Removed by such a job just before the lock.
        struct stat info {};
        if (fstat(part, &info) != 0 || info.st_nlink == 0) {
            close(part);
            continue;
        }
        return part;
    }
    return -1;
}

void RemoveStaleParts(int folder) {
    for (const std::string& name : PartsIn(folder)) RemoveIfStale(folder, name);
}
