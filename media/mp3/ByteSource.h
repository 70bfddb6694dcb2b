#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace mp3 {

// Random access to the bytes of a file or of memory, for the scanners.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t size() const = 0;
    // Copies up to `count` bytes at `offset` into `out`; returns how many it
    // copied (fewer at the end, or when reading fails).
    virtual size_t ReadAt(uint64_t offset, uint8_t* out, size_t count) = 0;
};

class MemorySource : public ByteSource {
public:
    MemorySource(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint64_t size() const override { return m_size; }
    size_t ReadAt(uint64_t offset, uint8_t* out, size_t count) override;

private:
    const uint8_t* m_data;
    size_t m_size;
};

// A file read through a window of its bytes, so that scanning its frame
// headers one after the other costs few system calls.
class FileSource : public ByteSource {
public:
    FileSource() = default;
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // Opens a regular file; false with the system's reason in error().
    bool Open(const std::string& path);
    // Reads through `descriptor`, which it takes over (and closes), when it
    // is a regular file; false with the reason in error().
    bool Adopt(int descriptor);
    uint64_t size() const override { return m_size; }
    size_t ReadAt(uint64_t offset, uint8_t* out, size_t count) override;
    // The descriptor read, for copies made inside the system; -1 when closed.
    int descriptor() const { return m_file != nullptr ? fileno(m_file) : -1; }
    // The first read failure's reason ("Input/output error"), or empty.
    const std::string& error() const { return m_error; }

private:
    bool Fill(uint64_t offset);
    size_t ReadDirect(uint64_t offset, uint8_t* out, size_t count);

    std::FILE* m_file = nullptr;
    uint64_t m_size = 0;
    std::vector<uint8_t> m_window;
    uint64_t m_windowOffset = 0;
    size_t m_windowSize = 0;
    std::string m_error;
};

}  // namespace mp3
