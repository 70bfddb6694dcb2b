#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "ErrorSlot.h"
#include "OutputFolder.h"

// A file that appears under its final name only when it is finished.
//
// Create() opens the folder of the requested path once (see OutputFolder) and
// makes the file there without a name (O_TMPFILE); everything is written
// through its descriptor. Publish() flushes the data to the device and gives
// that very file, through its descriptor, the first free name built from the
// requested path (song.mp3, song(0).mp3, ...) with linkat, which never
// replaces an existing name, then syncs the folder. Discard(), or the
// destructor of an unpublished file, drops it. So a final name only ever
// holds a finished file, and a killed run or a power loss leaves nothing.
//
// Where the file system cannot make an unnamed file, the file is a hidden
// ".part" file held under an flock while it is written (TemporaryParts), and
// each job first removes the parts of its folder that no process holds.
// ZORVANI_TEST_NO_TMPFILE=1 in the environment forces that way, for tests.
class PublishedOutput {
public:
    PublishedOutput() = default;
    ~PublishedOutput();
    PublishedOutput(const PublishedOutput&) = delete;
    PublishedOutput& operator=(const PublishedOutput&) = delete;

    bool Create(const std::string& requested);
    // Open for writing and seeking between Create() and Publish().
    int descriptor() const { return m_file; }
    // `suffix` reports the counter of the free-name rule (-1: the requested
    // name itself).
    bool Publish(int32_t& suffix);
    void Discard();

    // The published file as the folder is named now (after a rename of the
    // folder during the job, its new place); empty until Publish() succeeds.
    const std::string& path() const { return m_path; }
    // The cause of the first failure (English, lower case) and the path it
    // is about: the folder for folder causes, else the requested path.
    const std::string& error() const { return m_error.cause(); }
    const std::string& errorPath() const { return m_error.path(); }

private:
    bool Fail(const std::string& path, const std::string& cause);
    // The cause of a failed step in the folder: its deletion when that is
    // what happened, else `errnum`.
    bool FailInFolder(int errnum);
    bool CreateUnnamed(bool& unsupported);
    bool CreatePart();
    bool StillOurs() const;
    // Gives the file `name` in the folder; `taken` when the name exists.
    bool Link(const std::string& name, bool& taken);
    bool RenamePart(const std::string& name, bool& taken);
    bool FailLink(int errnum);
    void RemovePart();

    std::string m_requested;
    OutputFolder m_folder;
    int m_file = -1;
    dev_t m_device = 0;  // the file's identity, to know it under a name
    ino_t m_inode = 0;
    // The hidden name of a ".part" file; empty for an unnamed file.
    std::string m_partName;
    // The system can reach the file through /proc/self/fd, so that it is
    // named through its descriptor, whatever holds its hidden name.
    bool m_linkByDescriptor = false;
    std::string m_path;
    ErrorSlot m_error;
};
