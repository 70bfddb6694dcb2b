// Fuzzes opening media: ProbeFile (the file list's probe) and the opening
// every worker entry starts with on arbitrary bytes written to a file, then
// the same opening steps reading the bytes from memory through a byte stream
// whose seekability and reported size the input's last bytes choose (the way
// players and network sources present data). Besides crashes, sanitizer
// reports and hangs, a finding is a probe that accepts a file with facts the
// file list cannot use, or an open that disagrees with the probe.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "AVConvert.h"
#include "FuzzInput.h"
#include "InputFile.h"

extern "C" {
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

namespace {

// The input's bytes as a byte stream. `reportedSize` is what a size query
// answers: the real size, nothing (unknown), or a wrong one.
struct MemoryStream {
    const uint8_t* data = nullptr;
    int64_t size = 0;
    int64_t position = 0;
    int64_t reportedSize = 0;

    static int Read(void* opaque, uint8_t* buffer, int wanted) {
        auto* self = static_cast<MemoryStream*>(opaque);
        const int64_t left = self->size - self->position;
        if (left <= 0) return AVERROR_EOF;
        const int count = int(std::min<int64_t>(left, wanted));
        std::memcpy(buffer, self->data + self->position, size_t(count));
        self->position += count;
        return count;
    }

    static int64_t Seek(void* opaque, int64_t offset, int whence) {
        auto* self = static_cast<MemoryStream*>(opaque);
        if ((whence & ~AVSEEK_FORCE) == AVSEEK_SIZE)
            return self->reportedSize >= 0 ? self->reportedSize : AVERROR(ENOSYS);
        int64_t target = offset;
        switch (whence & ~AVSEEK_FORCE) {
            case SEEK_SET:
                break;
            case SEEK_CUR:
                target += self->position;
                break;
            case SEEK_END:
                target += self->size;
                break;
            default:
                return AVERROR(EINVAL);
        }
        if (target < 0 || target > self->size) return AVERROR(EINVAL);
        self->position = target;
        return target;
    }
};

void OpenFromMemory(const uint8_t* data, size_t size, uint8_t seekChoice, uint8_t sizeChoice,
                    const std::string& nameHint) {
    MemoryStream stream;
    stream.data = data;
    stream.size = int64_t(size);
    const int64_t sizes[] = {stream.size, -1, stream.size / 2, stream.size * 2 + 4096};
    stream.reportedSize = sizes[sizeChoice % 4];

    constexpr int kBufferSize = 4096;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kBufferSize));
    if (buffer == nullptr) return;
    const bool seekable = (seekChoice & 1) != 0;
    IoContextPtr io(avio_alloc_context(buffer, kBufferSize, 0, &stream, &MemoryStream::Read,
                                       nullptr, seekable ? &MemoryStream::Seek : nullptr));
    if (!io) {
        av_free(buffer);
        return;
    }
    // The opened input must be gone before the stream it reads from.
    {
        ::InputFile input;
        const int result = OpenMediaStream(io.get(), nameHint, input);
        fuzz::Trap(result == 0 || result == -1 || result == -2);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputFile input(data, size, 2);
    if (!input.ok()) return 0;

    AVConvert engine;
    engine.m_probePath = input.path();
    const int probe = engine.ProbeFile();
    fuzz::Trap(probe == 0 || probe == -1 || probe == -2);
    if (probe == 0) {
        fuzz::Trap(engine.m_defaultStartUs == 0);
        fuzz::Trap(engine.m_defaultEndUs == engine.m_durationUs);
        // A file the list accepts (its duration is known) must come with
        // audio facts it can show. The facts of a rejected file are not used.
        if (engine.m_defaultEndUs >= 0)
            fuzz::Trap(engine.m_audioChannels >= 0 && engine.m_audioSampleRate >= 0);
    }

    // What a worker entry accepts (an input it can decode audio from) must
    // have passed the probe.
    {
        ::InputFile opened;
        if (OpenMediaFile(input.path(), opened) == 0 && opened.audioStream >= 0 &&
            opened.audioDecoderOpen)
            fuzz::Trap(probe == 0);
        // A failure always says why.
        if (!opened.format) fuzz::Trap(!opened.error.empty());
    }

    OpenFromMemory(data, input.bodySize(), input.trailer(0), input.trailer(1), input.path());
    return 0;
}
