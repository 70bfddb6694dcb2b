#include "OutputFolder.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "SystemErrorText.h"

namespace {

// A chain of links longer than this is refused, as the system itself refuses
// long chains.
constexpr int kMaxLinks = 8;

std::string WithoutTrailingSlashes(std::string path) {
    // "out/" would make the system follow a link named "out" even with
    // O_NOFOLLOW.
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path.empty() ? "." : path;
}

std::string ParentOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The folder itself, never through a link in the last place. A folder one
// may write into but not list still takes new files; it is held as a path.
int OpenWithoutFollowing(const std::string& path, bool& readable) {
    readable = true;
    int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0 && errno == EACCES) {
        readable = false;
        folder = open(path.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    return folder;
}

// The text of the link a descriptor opened with O_PATH | O_NOFOLLOW holds.
bool LinkTarget(int link, std::string& text) {
    char buffer[PATH_MAX + 1];
    const ssize_t length = readlinkat(link, "", buffer, PATH_MAX);
    if (length <= 0) return false;
    text.assign(buffer, size_t(length));
    return true;
}

}  // namespace

std::string DescriptorLinkPath(int descriptor) {
    return "/proc/self/fd/" + std::to_string(descriptor);
}

bool ReadLinkText(const std::string& link, std::string& text) {
    char buffer[PATH_MAX + 1];
    const ssize_t length = readlink(link.c_str(), buffer, PATH_MAX);
    if (length <= 0) return false;
    text.assign(buffer, size_t(length));
    return true;
}

OutputFolder::~OutputFolder() {
    Close();
}

bool OutputFolder::Fail(const std::string& cause) {
    m_cause = cause;
    return false;
}

void OutputFolder::Close() {
    if (m_descriptor >= 0) close(m_descriptor);
    m_descriptor = -1;
    m_readable = false;
}

bool OutputFolder::Open(const std::string& path) {
    Close();
    m_cause.clear();
    m_path = WithoutTrailingSlashes(path);
    std::string at = m_path;
    for (int links = 0; links <= kMaxLinks; ++links) {
        m_descriptor = OpenWithoutFollowing(at, m_readable);
        if (m_descriptor >= 0) return true;
        // A link in the last place shows as "not a folder" (ENOTDIR) or as
        // ELOOP; anything else is the cause itself.
        if (errno == ENOENT) return Fail("the output folder does not exist");
        if (errno != ENOTDIR && errno != ELOOP)
            return Fail("the output folder cannot be opened: " + SystemErrorText(errno));
        // The link itself, so that its owner and its text are read from the
        // same entry, whatever replaces the name meanwhile.
        const int link = open(at.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat info {};
        const bool isLink = link >= 0 && fstat(link, &info) == 0 && S_ISLNK(info.st_mode);
        std::string target;
        const bool read = isLink && LinkTarget(link, target);
        if (link >= 0) close(link);
        if (!isLink) return Fail("the output folder is not a folder");
        if (info.st_uid != geteuid() && info.st_uid != 0)
            return Fail("the output folder is a link that belongs to another user");
        if (!read) return Fail("the output folder is a link that cannot be read");
        at = target[0] == '/' ? target : ParentOf(at) + "/" + target;
        at = WithoutTrailingSlashes(at);
    }
    return Fail("the output folder is behind too many links");
}

bool OutputFolder::Deleted() const {
    struct stat info {};
    if (m_descriptor < 0 || fstat(m_descriptor, &info) != 0) return false;
    if (info.st_nlink == 0) return true;
    // Some file systems keep a removed folder's link count; the system then
    // still marks its place as deleted.
    static constexpr char kMark[] = " (deleted)";
    std::string place;
    if (!ReadLinkText(DescriptorLinkPath(m_descriptor), place)) return false;
    if (place.size() < sizeof kMark ||
        place.compare(place.size() - (sizeof kMark - 1), std::string::npos, kMark) != 0)
        return false;
    struct stat named {};
    return lstat(place.c_str(), &named) != 0 || !SameFile(named, info);
}

std::string OutputFolder::PathNow() const {
    if (Deleted()) return {};
    struct stat opened {
    }, named{};
    if (fstat(m_descriptor, &opened) != 0) return m_path;
    if (stat(m_path.c_str(), &named) == 0 && SameFile(opened, named)) return m_path;
    std::string place;
    if (ReadLinkText(DescriptorLinkPath(m_descriptor), place) && place[0] == '/') return place;
    return m_path;
}

void OutputFolder::Sync() const {
    if (m_descriptor >= 0 && m_readable) fsync(m_descriptor);
}
