#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ErrorSlot.h"
#include "PublishedOutput.h"

// The file a frame-copy cut writes, published like every output: written
// front to back into a hidden temporary file, with one rewrite of its tag
// frame at the end, then given a free name. Every file operation of the copy
// goes through here.
class CopyOutputFile {
public:
    bool Create(const std::string& requested);
    bool Write(const uint8_t* data, size_t size);
    bool WriteAt(uint64_t offset, const uint8_t* data, size_t size);
    uint64_t size() const { return m_size; }
    // Gives the finished file its name; `suffix` reports the counter of the
    // free-name rule.
    bool Publish(int32_t& suffix);
    // Deletes the unpublished file.
    void Discard() { m_file.Discard(); }

    // The published path; empty until Publish() succeeds.
    const std::string& path() const { return m_file.path(); }
    bool failed() const { return m_error.failed(); }
    // The first failure's cause (the system's text), without the path.
    const std::string& error() const { return m_error.cause(); }
    // "<path>: <cause>" for the entry's reason.
    std::string FailureReason() const { return m_error.Reason(); }

private:
    bool Fail(const std::string& path, const std::string& cause);

    PublishedOutput m_file;
    std::string m_requested;
    uint64_t m_size = 0;
    ErrorSlot m_error;
};
