#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>

#include "ByteSource.h"
#include "FrameScanner.h"

// The frames of the MP3 sources a job's renders read, kept from one render
// to the next: a split cuts one recording many times, and a scan and a
// music CRC of a long file cost more than copying a piece of it. An entry
// holds while the file is the same one, unchanged (device, inode, size and
// modification time of the open descriptor).
struct Mp3SourceFacts {
    mp3::FrameScan scan;
    bool asEncoded = false;  // its music CRC holds
};

class Mp3ScanCache {
public:
    // The facts kept for the file open as `descriptor`, or null.
    std::shared_ptr<const Mp3SourceFacts> Find(int descriptor) const;
    void Keep(int descriptor, std::shared_ptr<const Mp3SourceFacts> facts);

private:
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        int64_t modifiedNs = 0;
        bool operator==(const Identity&) const = default;
    };
    static bool IdentityOf(int descriptor, Identity& identity);

    // One source: the recording a split cuts, the file a cut is made of.
    Identity m_identity;
    std::shared_ptr<const Mp3SourceFacts> m_facts;
};

// The facts of the MP3 open in `file` through `descriptor`: those `cache`
// keeps for it while the file is unchanged, else scanned now (the music CRC
// checked against its LAME tag) and kept in `cache` when one is given.
std::shared_ptr<const Mp3SourceFacts> ScanMp3Source(mp3::FileSource& file, int descriptor,
                                                    Mp3ScanCache* cache);
