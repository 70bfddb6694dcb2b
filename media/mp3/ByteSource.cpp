/*
 * Reads bytes at any offset, either from a buffer in memory or from a regular file. FileSource
 * opens a descriptor or adopts one, keeps it as a stdio stream, and serves small reads from a 256
 * KiB window refilled at the requested offset. Reads of at least the window's size go through
 * pread directly. Every read stops at the size recorded when the file was set up, and the first
 * error's reason is kept.
 */
#include "ByteSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace mp3 {
namespace {

constexpr size_t kWindowBytes = 256 * 1024;

}  // namespace

size_t MemorySource::ReadAt(uint64_t offset, uint8_t* out, size_t count) {
    // An offset at or past the end copies nothing.
    if (offset >= m_size) return 0;
    const size_t n = size_t(std::min<uint64_t>(count, m_size - offset));
    std::memcpy(out, m_data + offset, n);
    return n;
}

FileSource::~FileSource() {
    if (m_file != nullptr) std::fclose(m_file);
}

bool FileSource::Open(const std::string& path) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        m_error = std::strerror(errno);
        return false;
    }
    return Adopt(fd);
}

bool FileSource::Adopt(int descriptor) {
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        // When fstat failed, errno holds the reason, and st_mode is either zero from the
        // initialiser or a regular file's. Otherwise the file exists but is not a regular file.
        m_error = S_ISREG(info.st_mode) || info.st_mode == 0 ? std::strerror(errno)
                                                             : "not a regular file";
        close(descriptor);
        return false;
    }
    // Blocking mode comes back once the file is known to be regular, so that later reads wait for
    // their data.
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    m_file = fdopen(descriptor, "rb");
    if (m_file == nullptr) {
        m_error = std::strerror(errno);
        close(descriptor);
        return false;
    }
    // The size is fixed here; bytes added to the file later lie past every read.
    m_size = uint64_t(info.st_size);
    m_window.resize(kWindowBytes);
    return true;
}

bool FileSource::Fill(uint64_t offset) {
    if (m_file == nullptr || fseeko(m_file, off_t(offset), SEEK_SET) != 0) {
        // Only the first failure's reason is kept.
        if (m_error.empty()) m_error = std::strerror(errno);
        return false;
    }
    m_windowOffset = offset;
    // A short read near the end of the file leaves a window smaller than 256 KiB.
    m_windowSize = std::fread(m_window.data(), 1, m_window.size(), m_file);
    if (m_windowSize == 0 && std::ferror(m_file)) {
        if (m_error.empty()) m_error = std::strerror(errno);
        return false;
    }
    return true;
}

size_t FileSource::ReadAt(uint64_t offset, uint8_t* out, size_t count) {
    // A read as large as the window goes straight into `out`: passing it
    // through the window would copy every byte once more.
    if (count >= m_window.size() && m_file != nullptr) return ReadDirect(offset, out, count);
    size_t copied = 0;
    while (copied < count && offset + copied < m_size) {
        const uint64_t at = offset + copied;
        if (at < m_windowOffset || at >= m_windowOffset + m_windowSize) {
            // A refill at the end of the file gives an empty window, and the loop ends with what
            // it has copied so far.
            if (!Fill(at) || m_windowSize == 0) break;
        }
        const size_t inWindow = size_t(m_windowOffset + m_windowSize - at);
        const size_t n = std::min(count - copied, inWindow);
        std::memcpy(out + copied, m_window.data() + (at - m_windowOffset), n);
        copied += n;
    }
    return copied;
}

size_t FileSource::ReadDirect(uint64_t offset, uint8_t* out, size_t count) {
    size_t copied = 0;
    while (copied < count && offset + copied < m_size) {
        const ssize_t got =
            pread(fileno(m_file), out + copied, count - copied, off_t(offset + copied));
        // An interrupted pread is retried. A zero return (end of file) or any other error ends the
        // loop.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (got < 0 && m_error.empty()) m_error = std::strerror(errno);
            break;
        }
        copied += size_t(got);
    }
    return copied;
}

}  // namespace mp3
