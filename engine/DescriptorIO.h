#pragma once

#include <cstdint>

#include "FFmpegPtr.h"

// An FFmpeg byte stream that writes through one open file descriptor, so that
// a muxer never opens a path by name. It is seekable: the MP3 muxer goes back
// at the end to fill in its header with the frame count and table of contents.
// The descriptor stays the caller's; the first system error a write or a seek
// meets is kept for the failure's reason.
class DescriptorIO {
public:
    explicit DescriptorIO(int descriptor);
    ~DescriptorIO();
    DescriptorIO(const DescriptorIO&) = delete;
    DescriptorIO& operator=(const DescriptorIO&) = delete;

    // Null when the stream could not be allocated.
    AVIOContext* context() const { return m_context; }
    // errno of the first failed write or seek; 0 when none failed.
    int systemError() const { return m_errno; }

private:
    static int Write(void* opaque, uint8_t* data, int size);
    static int64_t Seek(void* opaque, int64_t offset, int whence);
    int Fail(int errnum);

    int m_descriptor;
    int m_errno = 0;
    AVIOContext* m_context = nullptr;
};
