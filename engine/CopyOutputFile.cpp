#include "CopyOutputFile.h"

#include <unistd.h>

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

bool CopyOutputFile::WriteAt(uint64_t offset, const uint8_t* data, size_t size) {
    if (m_file.descriptor() < 0 || failed()) return false;
    while (size > 0) {
        const ssize_t written = pwrite(m_file.descriptor(), data, size, off_t(offset));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return Fail(m_requested, SystemErrorText(written < 0 ? errno : ENOSPC));
        data += written;
        size -= size_t(written);
        offset += uint64_t(written);
        if (offset > m_size) m_size = offset;
    }
    return true;
}

bool CopyOutputFile::Write(const uint8_t* data, size_t size) {
    return WriteAt(m_size, data, size);
}

bool CopyOutputFile::Publish(int32_t& suffix) {
    if (failed()) return false;
    if (!m_file.Publish(suffix)) return Fail(m_file.errorPath(), m_file.error());
    return true;
}
