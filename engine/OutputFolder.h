#pragma once

#include <string>

// The folder an output goes into, opened once. Every later step of the output
// (creating the file, naming it, removing stale parts, syncing) works
// relative to this descriptor, so renaming the folder, or replacing it by a
// link, after it was opened cannot send the work or the report elsewhere.
//
// The last component of the path is opened without following a link. A link
// there is followed only when it belongs to the user running the job or to
// root: the user's own links (a Music folder pointing to another disk) work,
// while a link another user planted in a folder both may write into is
// refused. The folders above the last one are resolved as the path names them
// at the moment of opening, as for any path a program is given: whoever may
// replace one of them could equally have given that path. Once opened, the
// folder stays the same whatever happens to the names above it.
class OutputFolder {
public:
    OutputFolder() = default;
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    // False with cause() set (English, lower case, about path()).
    bool Open(const std::string& path);
    void Close();

    int descriptor() const { return m_descriptor; }
    // The path as given (without trailing slashes).
    const std::string& path() const { return m_path; }
    const std::string& cause() const { return m_cause; }

    // True once the folder has been removed from the file system.
    bool Deleted() const;
    // The path that names the folder now: the given spelling while it still
    // names this folder, else where the system finds the folder through its
    // descriptor (after a rename). Empty when the folder was deleted.
    std::string PathNow() const;
    // Brings new names in the folder to the device; a folder opened without
    // the right to list it cannot be synced, and is not.
    void Sync() const;

private:
    bool Fail(const std::string& cause);

    int m_descriptor = -1;
    bool m_readable = false;  // opened for reading, not only as a path
    std::string m_path;
    std::string m_cause;
};

// The /proc/self/fd name of a descriptor, through which the system reaches
// the very file the descriptor holds.
std::string DescriptorLinkPath(int descriptor);

// What a link names, or false when it cannot be read.
bool ReadLinkText(const std::string& link, std::string& text);
