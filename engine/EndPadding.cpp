#include "EndPadding.h"

extern "C" {
#include <libavutil/intreadwrite.h>
}

bool MarkEndPadding(AVPacket* last, int64_t packets, int frameSamples, int initialPadding,
                    int64_t samplesSent) {
    if (last == nullptr || packets <= 0 || frameSamples <= 1 || initialPadding < 0) return false;
    const int64_t padding = packets * frameSamples - initialPadding - samplesSent;
    // The muxer adds the decoder's own delay back, so a value down to minus
    // that delay is still meaningful; an encoder's flush adds at most a frame
    // or two, so anything beyond means the figures are not this encoder's.
    if (padding < -int64_t(initialPadding) || padding > 3 * int64_t(frameSamples)) return false;
    // Offsets 0 and 4: samples to drop at the start and at the end (the
    // start value only counts on the first packet that carries one).
    uint8_t* data = av_packet_new_side_data(last, AV_PKT_DATA_SKIP_SAMPLES, 10);
    if (data == nullptr) return false;
    AV_WL32(data, uint32_t(initialPadding));
    AV_WL32(data + 4, uint32_t(int32_t(padding)));
    data[8] = data[9] = 0;
    return true;
}
