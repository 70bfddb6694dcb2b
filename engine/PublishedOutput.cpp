#include "PublishedOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "FreeName.h"
#include "SystemErrorText.h"
#include "TemporaryParts.h"

namespace {

// Bounds the search for a free name, as the free-name rule does.
constexpr int32_t kMaxSuffix = 1000000;

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The test switch that makes every output take the ".part" way, as on a file
// system without unnamed files.
bool UnnamedFilesForbidden() {
    const char* value = std::getenv("ZORVANI_TEST_NO_TMPFILE");
    return value != nullptr && *value != 0 && std::strcmp(value, "0") != 0;
}

// O_TMPFILE is unknown to the kernel or to the file system.
bool UnnamedFilesUnsupported(int errnum) {
    return errnum == EOPNOTSUPP || errnum == EISDIR || errnum == EINVAL;
}

// linkat's answers on file systems that have no hard links.
bool HardLinksUnsupported(int errnum) {
    return errnum == EPERM || errnum == EOPNOTSUPP || errnum == ENOSYS || errnum == EMLINK;
}

bool Reachable(int descriptor) {
    std::string ignored;
    return ReadLinkText(DescriptorLinkPath(descriptor), ignored);
}

}  // namespace

PublishedOutput::~PublishedOutput() {
    Discard();
}

bool PublishedOutput::Fail(const std::string& path, const std::string& cause) {
    return m_error.Fail(path, cause);
}

bool PublishedOutput::FailInFolder(int errnum) {
    const std::string& folder = m_folder.path();
    if (m_folder.Deleted()) return Fail(folder, "the output folder was deleted");
    switch (errnum) {
        case EACCES:
        case EPERM:
            return Fail(folder, "the output folder is not writable");
        case EROFS:
            return Fail(folder, "the output folder is not writable (read-only file system)");
        default:
            return Fail(m_requested, SystemErrorText(errnum));
    }
}

bool PublishedOutput::Create(const std::string& requested) {
    Discard();
    m_requested = requested;
    m_path.clear();
    if (NameOf(requested).empty()) return Fail(requested, "the path names no file");
    if (!m_folder.Open(FolderOf(requested))) return Fail(m_folder.path(), m_folder.cause());
    // Whatever killed runs left here goes, before this job adds its own.
    RemoveStaleParts(m_folder.descriptor());
    bool unsupported = UnnamedFilesForbidden();
    if (!unsupported && CreateUnnamed(unsupported)) return true;
    return unsupported && CreatePart();
}

bool PublishedOutput::CreateUnnamed(bool& unsupported) {
    m_file = openat(m_folder.descriptor(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (m_file < 0) {
        const int cause = errno;
        unsupported = UnnamedFilesUnsupported(cause) && !m_folder.Deleted();
        return unsupported ? false : FailInFolder(cause);
    }
    struct stat info {};
    // Without /proc the unnamed file could never be given a name.
    if (!Reachable(m_file) || fstat(m_file, &info) != 0) {
        close(m_file);
        m_file = -1;
        unsupported = true;
        return false;
    }
    m_device = info.st_dev;
    m_inode = info.st_ino;
    m_linkByDescriptor = true;
    return true;
}

bool PublishedOutput::CreatePart() {
    int errnum = 0;
    m_file = CreateLockedPart(m_folder.descriptor(), m_partName, errnum);
    if (m_file < 0) {
        m_partName.clear();
        if (errnum == EEXIST)
            return Fail(m_folder.path(), "no temporary file can be created in the output folder");
        return FailInFolder(errnum);
    }
    struct stat info {};
    if (fstat(m_file, &info) != 0) {
        const int cause = errno;
        Discard();
        return Fail(m_requested, SystemErrorText(cause));
    }
    m_device = info.st_dev;
    m_inode = info.st_ino;
    m_linkByDescriptor = Reachable(m_file);
    return true;
}

bool PublishedOutput::StillOurs() const {
    struct stat now {};
    return fstatat(m_folder.descriptor(), m_partName.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
           now.st_dev == m_device && now.st_ino == m_inode;
}

bool PublishedOutput::Link(const std::string& name, bool& taken) {
    taken = false;
    if (m_linkByDescriptor) {
        // The name goes to the file this job wrote, reached through its
        // descriptor: no link or file put in the place of the hidden name
        // can be published instead.
        if (linkat(AT_FDCWD, DescriptorLinkPath(m_file).c_str(), m_folder.descriptor(),
                   name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        const int cause = errno;
        if (cause == EEXIST) {
            taken = true;
            return true;
        }
        // A file system without hard links still renames the part.
        if (m_partName.empty() || !HardLinksUnsupported(cause) || m_folder.Deleted())
            return FailLink(cause);
        m_linkByDescriptor = false;
    }
    return RenamePart(name, taken);
}

bool PublishedOutput::RenamePart(const std::string& name, bool& taken) {
    // By its hidden name only: it must still be this job's file.
    if (!StillOurs()) {
        if (m_folder.Deleted()) return Fail(m_folder.path(), "the output folder was deleted");
        return Fail(m_requested, "the temporary file was replaced");
    }
    const int folder = m_folder.descriptor();
    const char* from = m_partName.c_str();
    int result = renameat2(folder, from, folder, name.c_str(), RENAME_NOREPLACE);
    // File systems without the no-replace rename: a new hard link never
    // replaces anything either.
    if (result != 0 && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
        result = linkat(folder, from, folder, name.c_str(), 0);
        if (result == 0) unlinkat(folder, from, 0);
    }
    if (result == 0) {
        m_partName.clear();
        return true;
    }
    if (errno == EEXIST) {
        taken = true;
        return true;
    }
    return FailLink(errno);
}

bool PublishedOutput::FailLink(int errnum) {
    // A hidden file that lost its last name cannot be given a new one.
    struct stat info {};
    if (!m_partName.empty() && !m_folder.Deleted() && fstat(m_file, &info) == 0 &&
        info.st_nlink == 0)
        return Fail(m_requested, "the temporary file was removed while it was written");
    return FailInFolder(errnum);
}

void PublishedOutput::RemovePart() {
    // Only this job's own file: whatever else took the hidden name stays.
    if (!m_partName.empty() && StillOurs()) unlinkat(m_folder.descriptor(), m_partName.c_str(), 0);
    m_partName.clear();
}

bool PublishedOutput::Publish(int32_t& suffix) {
    suffix = -1;
    if (m_file < 0) return Fail(m_requested, "no file to publish");
    // The data reach the device before the name does, so that the name never
    // holds a file a power loss could leave short.
    if (fsync(m_file) != 0) return Fail(m_requested, SystemErrorText(errno));

    for (int32_t counter = -1; counter <= kMaxSuffix; ++counter) {
        const std::string candidate = CandidateName(m_requested, counter);
        bool taken = false;
        if (!Link(NameOf(candidate), taken)) return false;
        if (taken) continue;
        suffix = counter;
        RemovePart();
        // The data were synced above: whatever close() says now cannot
        // undo the name the file already has.
        close(m_file);
        m_file = -1;
        // The new name itself reaches the device.
        m_folder.Sync();
        // The name as the folder is called now: the folder may have been
        // renamed while the job ran.
        const std::string folderNow = m_folder.PathNow();
        if (folderNow.empty()) return Fail(m_folder.path(), "the output folder was deleted");
        m_path = folderNow == m_folder.path() ? candidate : folderNow + "/" + NameOf(candidate);
        m_folder.Close();
        return true;
    }
    return Fail(m_requested, "no free name is left");
}

void PublishedOutput::Discard() {
    RemovePart();
    if (m_file >= 0) close(m_file);
    m_file = -1;
    m_linkByDescriptor = false;
    m_folder.Close();
}
