#include "DescriptorIO.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int kBufferBytes = 64 * 1024;

}  // namespace

DescriptorIO::DescriptorIO(int descriptor) : m_descriptor(descriptor) {
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    if (buffer == nullptr) return;
    m_context = avio_alloc_context(buffer, kBufferBytes, 1, this, nullptr, &Write, &Seek);
    if (m_context == nullptr) av_free(buffer);
}

DescriptorIO::~DescriptorIO() {
    if (m_context == nullptr) return;
    // The buffer may have been replaced by FFmpeg; free the one it holds now.
    av_freep(&m_context->buffer);
    avio_context_free(&m_context);
}

int DescriptorIO::Fail(int errnum) {
    if (m_errno == 0) m_errno = errnum;
    return AVERROR(errnum);
}

int DescriptorIO::Write(void* opaque, uint8_t* data, int size) {
    auto* self = static_cast<DescriptorIO*>(opaque);
    // A write may take only part of the data (a file-size limit, a signal);
    // the rest is written on, and the error that stops it is reported.
    int done = 0;
    while (done < size) {
        const ssize_t written = write(self->m_descriptor, data + done, size_t(size - done));
        if (written < 0) {
            if (errno == EINTR) continue;
            return self->Fail(errno);
        }
        if (written == 0) return self->Fail(EIO);
        done += int(written);
    }
    return done;
}

int64_t DescriptorIO::Seek(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<DescriptorIO*>(opaque);
    if (whence == AVSEEK_SIZE) {
        struct stat info {};
        if (fstat(self->m_descriptor, &info) != 0) return self->Fail(errno);
        return info.st_size;
    }
    const off_t position = lseek(self->m_descriptor, off_t(offset), whence & ~AVSEEK_FORCE);
    if (position < 0) return self->Fail(errno);
    return position;
}
