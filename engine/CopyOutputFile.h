#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ErrorSlot.h"
#include "PublishedOutput.h"

// The file a frame-copy cut writes, published like every output: written
// front to back into a hidden temporary file, with one rewrite of its tag
// frame at the end, then given a free name. Every file operation of the copy
// goes through here. Frames arrive a few hundred bytes at a time, so they are
// gathered into large blocks before they reach the system: one write per
// frame made the system calls the largest cost of a long copy.
class CopyOutputFile {
public:
    bool Create(const std::string& requested);
    bool Write(const uint8_t* data, size_t size);
    bool WriteAt(uint64_t offset, const uint8_t* data, size_t size);
    // Appends up to `size` bytes of the file open as `source` from `offset`
    // on, copied inside the system without passing through here; returns how
    // many it copied. Fewer (0 too) where the system cannot copy between the
    // two or meets an error: the caller then reads and writes the rest, which
    // tells a failure of the source from one of the output.
    uint64_t CopyFrom(int source, uint64_t offset, uint64_t size);
    // Hands the gathered bytes to the system; Publish() does this itself.
    bool Flush();
    uint64_t size() const { return m_size; }
    // Gives the finished file its name; `suffix` reports the counter of the
    // free-name rule.
    bool Publish(int32_t& suffix);
    // Deletes the unpublished file.
    void Discard() {
        m_pending.clear();
        m_file.Discard();
    }

    // The published path; empty until Publish() succeeds.
    const std::string& path() const { return m_file.path(); }
    bool failed() const { return m_error.failed(); }
    // The first failure's cause (the system's text), without the path.
    const std::string& error() const { return m_error.cause(); }
    // "<path>: <cause>" for the entry's reason.
    std::string FailureReason() const { return m_error.Reason(); }

private:
    bool Fail(const std::string& path, const std::string& cause);
    bool WriteThrough(uint64_t offset, const uint8_t* data, size_t size);
    void StartWriteBack(uint64_t offset, uint64_t size);

    PublishedOutput m_file;
    std::string m_requested;
    uint64_t m_size = 0;
    // Bytes written after m_flushed, not yet handed to the system.
    std::vector<uint8_t> m_pending;
    uint64_t m_flushed = 0;
    bool m_systemCopies = true;  // until the system refuses a copy between files
    ErrorSlot m_error;
};
