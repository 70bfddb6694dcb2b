#include "CopyOutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "SystemErrorText.h"

bool CopyOutputFile::Fail(const std::string& path, const std::string& cause) {
    return m_error.Fail(path, cause);
}

bool CopyOutputFile::Create(const std::string& requested) {
    m_requested = requested;
    if (!m_file.Create(requested)) return Fail(m_file.errorPath(), m_file.error());
    return true;
}

namespace {
constexpr size_t kBlockBytes = size_t(1) << 20;
}

bool CopyOutputFile::WriteThrough(uint64_t offset, const uint8_t* data, size_t size) {
    const uint64_t begin = offset;
    while (size > 0) {
        const ssize_t written = pwrite(m_file.descriptor(), data, size, off_t(offset));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return Fail(m_requested, SystemErrorText(written < 0 ? errno : ENOSPC));
        data += written;
        size -= size_t(written);
        offset += uint64_t(written);
    }
    StartWriteBack(begin, offset - begin);
    return true;
}

void CopyOutputFile::StartWriteBack(uint64_t offset, uint64_t size) {
    // The device starts on each block now, while the rest is copied, so that
    // the flush publishing ends with waits only for the last ones.
    if (size > 0)
        sync_file_range(m_file.descriptor(), off_t(offset), off_t(size), SYNC_FILE_RANGE_WRITE);
}

bool CopyOutputFile::Flush() {
    if (m_file.descriptor() < 0 || failed()) return false;
    if (m_pending.empty()) return true;
    if (!WriteThrough(m_flushed, m_pending.data(), m_pending.size())) return false;
    m_flushed += m_pending.size();
    m_pending.clear();
    return true;
}

bool CopyOutputFile::Write(const uint8_t* data, size_t size) {
    if (m_file.descriptor() < 0 || failed()) return false;
    if (m_pending.capacity() < kBlockBytes) m_pending.reserve(kBlockBytes);
    if (m_pending.size() + size > kBlockBytes && !Flush()) return false;
    if (size >= kBlockBytes) {
        if (!WriteThrough(m_flushed, data, size)) return false;
        m_flushed += size;
    } else {
        m_pending.insert(m_pending.end(), data, data + size);
    }
    m_size += size;
    return true;
}

bool CopyOutputFile::WriteAt(uint64_t offset, const uint8_t* data, size_t size) {
    if (m_file.descriptor() < 0 || failed()) return false;
    // Rewrites land on bytes written before (the tag frame at the front); a
    // rewrite reaching into the gathered bytes hands them over first.
    if (offset + size > m_flushed && !Flush()) return false;
    if (!WriteThrough(offset, data, size)) return false;
    m_size = std::max(m_size, offset + size);
    m_flushed = std::max(m_flushed, offset + size);
    return true;
}

uint64_t CopyOutputFile::CopyFrom(int source, uint64_t offset, uint64_t size) {
    if (!m_systemCopies || source < 0 || !Flush()) return 0;
    const uint64_t begin = m_flushed;
    uint64_t copied = 0;
    while (copied < size) {
        loff_t from = loff_t(offset + copied);
        loff_t to = loff_t(m_flushed);
        const ssize_t got =
            copy_file_range(source, &from, m_file.descriptor(), &to, size_t(size - copied), 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // Across file systems, on old systems or special files, and on
            // any error: the caller's reading and writing takes over.
            m_systemCopies = false;
            break;
        }
        copied += uint64_t(got);
        m_flushed += uint64_t(got);
        m_size += uint64_t(got);
    }
    StartWriteBack(begin, m_flushed - begin);
    return copied;
}

bool CopyOutputFile::Publish(int32_t& suffix) {
    if (!Flush()) return false;
    if (!m_file.Publish(suffix)) return Fail(m_file.errorPath(), m_file.error());
    return true;
}
