#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

// A file that appears under its final name only when it is finished.
//
// Create() makes a hidden temporary file in the folder of the requested path
// (exclusively, never through a symbolic link); everything is written through
// its descriptor. Publish() flushes the data to the device and gives the file
// the first free name built from the requested path (song.mp3, song(0).mp3,
// ...) without ever replacing anything, then syncs the folder. Discard(), or
// the destructor of an unpublished file, deletes the temporary file. So a
// final name only ever holds a finished file; a crash or a power loss leaves
// at most the hidden temporary file.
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

    // The published path; empty until Publish() succeeds.
    const std::string& path() const { return m_path; }
    // The cause of the first failure (English, lower case) and the path it
    // is about: the folder for folder causes, else the requested path.
    const std::string& error() const { return m_error; }
    const std::string& errorPath() const { return m_errorPath; }

private:
    bool Fail(const std::string& path, const std::string& cause);
    bool OpenFolder();
    bool CreateTemporary();
    bool StillOurs(dev_t device, ino_t inode) const;
    bool Link(const std::string& name, bool& taken);

    std::string m_requested;
    std::string m_folderPath;
    int m_folder = -1;
    int m_file = -1;
    std::string m_temporaryName;  // in m_folder; empty when there is none
    std::string m_path;
    std::string m_error;
    std::string m_errorPath;
};
