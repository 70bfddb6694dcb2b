#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "FFmpegPtr.h"

// The byte stream FFmpeg reads a media file through: one descriptor, opened
// once, so FFmpeg never opens a name itself and nothing can be swapped in
// between the check of the file and its reading. It is seekable and owned by
// the container context that reads it (see OwnedInput).
//
// It also keeps the reading honest and bounded:
// - the first failure of a read is kept and every later read fails with it,
//   so a demuxer cannot take an input/output error for the end of the file;
//   a file that became shorter than it was at its opening is such a failure;
// - a demuxer may read at most kJunkBudgetBytes without giving a packet (see
//   NoteProgress); past that the data holds no media it can find, and
//   reading it to its end could take minutes and gigabytes of memory.
class InputStream : public OwnedInput {
public:
    // An MPEG audio demuxer keeps all the junk it reads while it looks for
    // the next frame, and copies it once more when it gives up: reading costs
    // about twice the budget in memory. 24 MB keeps any probe or load within
    // 64 MB of the program's base.
    static constexpr uint64_t kJunkBudgetBytes = uint64_t(24) << 20;
    // The code of the failure that ends a read past the budget.
    static constexpr int kJunkError = FFERRTAG('Z', 'J', 'N', 'K');

    // Takes `descriptor` (a regular file of `size` bytes, open for reading);
    // null when FFmpeg cannot allocate the stream, the descriptor is closed then.
    static std::unique_ptr<InputStream> Adopt(int descriptor, uint64_t size);
    ~InputStream() override;
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;

    AVIOContext* context() const { return m_context; }
    int descriptor() const { return m_descriptor; }

    // A packet came out of the data read so far: the budget starts again,
    // and `seconds` is where the input was when a later failure happens.
    void NoteProgress(double seconds);
    // A seek is under way: what the demuxer reads to find its place (an MP3
    // without an index reads every frame up to it) is no junk, whatever its
    // size. The budget starts again at its end.
    void SetSeeking(bool seeking);
    // The first read failure (an FFmpeg error code, kJunkError for the
    // budget), or 0.
    int failure() const { return m_failure; }
    // That failure in English, with where it happened: "read error at
    // 00:03:10.200: input/output error", "no audio found in its first 24 MB".
    std::string FailureText() const;
    // Where the input was at the last packet, as "00:03:10.200".
    std::string PositionText() const;

private:
    InputStream(int descriptor, uint64_t size) : m_descriptor(descriptor), m_size(size) {}
    static int Read(void* opaque, uint8_t* buffer, int wanted);
    static int64_t Seek(void* opaque, int64_t offset, int whence);
    int Fail(int code, std::string cause);

    int m_descriptor;
    uint64_t m_size;
    AVIOContext* m_context = nullptr;
    uint64_t m_position = 0;
    uint64_t m_readSinceProgress = 0;
    bool m_seeking = false;
    bool m_progressed = false;
    double m_lastSeconds = 0.0;
    int m_failure = 0;
    uint64_t m_failedAt = 0;
    std::string m_cause;
    uint64_t m_readTotal = 0;
    // Test switch: reads fail as a broken disk's would once this many bytes
    // have been read.
    int64_t m_failAfter = -1;
};

// The stream that `format` reads through, or null when the caller gave
// FFmpeg its own (media held in memory).
InputStream* StreamOf(const AVFormatContext* format);
