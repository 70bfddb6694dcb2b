/*
 * Implements the byte stream FFmpeg reads a file through. Adopt wraps one descriptor in an
 * AVIOContext whose Read and Seek callbacks get this object back as their opaque pointer. Read
 * takes bytes with pread at the stream's own position, cuts each request to the junk budget and to
 * the test switch's limit, and keeps the first failure so every later read returns it. The packet
 * reader calls NoteProgress after each packet and the seek helpers wrap a seek in SetSeeking; both
 * restart the budget.
 */
#include "InputStream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "TimeCode.h"

namespace {

// Allocated with av_malloc because FFmpeg owns and may replace the buffer it is given.
constexpr int kBufferBytes = 64 * 1024;

// The test switch: ZORVANI_TEST_READ_ERROR_AFTER=<bytes> makes the reading of
// every input fail with an input/output error once it has read that many
// bytes, so the tests can show what a failing disk does to a job without a
// failing disk.
int64_t InjectedFailureAfter() {
    const char* value = std::getenv("ZORVANI_TEST_READ_ERROR_AFTER");
    // Unset or empty turns the switch off (-1).
    if (value == nullptr || *value == 0) return -1;
    char* end = nullptr;
    // Only a whole non-negative number counts: "4096" gives 4096, while "12ab" or "-5" give -1.
    const long long offset = std::strtoll(value, &end, 10);
    return *end == 0 && offset >= 0 ? int64_t(offset) : -1;
}

// strerror's text as it reads inside a sentence: "input/output error".
std::string LowerFirst(std::string text) {
    // Only an ASCII capital is lowered: "Input/output error" becomes "input/output error".
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = char(text[0] - 'A' + 'a');
    return text;
}

}  // namespace

std::unique_ptr<InputStream> InputStream::Adopt(int descriptor, uint64_t size) {
    // The object exists before the context so that its address can be the callbacks' opaque
    // pointer; if either allocation below fails, the unique_ptr destroys it and the destructor
    // closes the descriptor.
    std::unique_ptr<InputStream> stream(new InputStream(descriptor, size));
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    if (buffer == nullptr) return nullptr;
    stream->m_context =
        avio_alloc_context(buffer, kBufferBytes, 0, stream.get(), &Read, nullptr, &Seek);
    if (stream->m_context == nullptr) {
        av_free(buffer);
        return nullptr;
    }
    stream->m_failAfter = InjectedFailureAfter();
    return stream;
}

InputStream::~InputStream() {
    if (m_context != nullptr) {
        // FFmpeg may have replaced the buffer; free the one it holds now.
        av_freep(&m_context->buffer);
        avio_context_free(&m_context);
    }
    // Closed in every case, including a failed Adopt.
    close(m_descriptor);
}

void InputStream::NoteProgress(double seconds) {
    m_readSinceProgress = 0;
    m_progressed = true;
    // A packet without a time still restarts the budget but keeps the last known position.
    if (std::isfinite(seconds)) m_lastSeconds = seconds;
}

void InputStream::SetSeeking(bool seeking) {
    m_seeking = seeking;
    // Both starting and ending a seek restart the count, so the budget after a seek begins at
    // zero.
    m_readSinceProgress = 0;
}

std::string InputStream::FailureText() const {
    if (m_failure == 0) return {};
    // kJunkBudgetBytes >> 20 turns 24 << 20 bytes into "24 MB".
    const std::string budget = std::to_string(kJunkBudgetBytes >> 20) + " MB";
    if (m_failure == kJunkError)
        return m_progressed ? "no audio found in the " + budget + " after " +
                                  FormatSecondsAsTimeCode(m_lastSeconds)
                            : "no audio found in its first " + budget;
    // Before the first packet there is no time to tell, but a place.
    return (m_progressed ? "read error at " + FormatSecondsAsTimeCode(m_lastSeconds)
                         : "read error at byte " + std::to_string(m_failedAt)) +
           ": " + m_cause;
}

std::string InputStream::PositionText() const {
    return FormatSecondsAsTimeCode(m_lastSeconds);
}

int InputStream::Fail(int code, std::string cause) {
    // Only the first failure is recorded; a later call returns the earlier code, so a junk failure
    // is never replaced by an EIO.
    if (m_failure == 0) {
        m_failure = code;
        m_failedAt = m_position;
        m_cause = std::move(cause);
    }
    return m_failure;
}

int InputStream::Read(void* opaque, uint8_t* buffer, int wanted) {
    auto* self = static_cast<InputStream*>(opaque);
    if (self->m_failure != 0) return self->m_failure;
    // The budget check comes after the sticky failure and is skipped while seeking.
    if (self->m_readSinceProgress >= kJunkBudgetBytes && !self->m_seeking)
        return self->Fail(kJunkError, {});
    uint64_t size = uint64_t(std::max(wanted, 0));
    // With 23.9 MB read since the last packet, a 64 KB request shrinks to the remaining 0.1 MB, so
    // the next call hits the budget exactly.
    if (!self->m_seeking) size = std::min(size, kJunkBudgetBytes - self->m_readSinceProgress);
    if (self->m_failAfter >= 0) {
        const uint64_t failAfter = uint64_t(self->m_failAfter);
        if (self->m_readTotal >= failAfter)
            return self->Fail(AVERROR(EIO), LowerFirst(std::strerror(EIO)));
        // With the switch at 100 and 90 bytes read, the request is cut to 10 and the following
        // call fails.
        size = std::min(size, failAfter - self->m_readTotal);
    }
    ssize_t got = 0;
    do {
        // pread leaves the descriptor's shared offset alone, so a duplicate descriptor reading
        // elsewhere does not move this position; an interrupted call is retried.
        got = pread(self->m_descriptor, buffer, size_t(size), off_t(self->m_position));
    } while (got < 0 && errno == EINTR);
    if (got < 0) return self->Fail(AVERROR(errno), LowerFirst(std::strerror(errno)));
    if (got == 0) {
        // The end comes early when the file was cut short under the reader:
        // what was there is gone, not finished.
        struct stat info {};
        // If the file is still as long as at opening, a zero read is a true end.
        if (self->m_position < self->m_size && fstat(self->m_descriptor, &info) == 0 &&
            uint64_t(info.st_size) < self->m_size)
            return self->Fail(AVERROR(EIO), "the file became shorter while it was read");
        return AVERROR_EOF;
    }
    self->m_position += uint64_t(got);
    self->m_readTotal += uint64_t(got);
    self->m_readSinceProgress += uint64_t(got);
    return int(got);
}

int64_t InputStream::Seek(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<InputStream*>(opaque);
    int64_t target = 0;
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            // Reports the size seen at opening without moving the position.
            return int64_t(self->m_size);
        case SEEK_SET:
            target = offset;
            break;
        case SEEK_CUR:
            target = int64_t(self->m_position) + offset;
            break;
        case SEEK_END:
            target = int64_t(self->m_size) + offset;
            break;
        default:
            return AVERROR(EINVAL);
    }
    if (target < 0) return AVERROR(EINVAL);
    // A target past the end is accepted; the next read then gets zero bytes.
    self->m_position = uint64_t(target);
    return target;
}

InputStream* StreamOf(const AVFormatContext* format) {
    // Null when opaque is null or holds some other OwnedInput.
    return format != nullptr ? dynamic_cast<InputStream*>(static_cast<OwnedInput*>(format->opaque))
                             : nullptr;
}
