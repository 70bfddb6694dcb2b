/*
 * Turns a frame scan into the played timeline. Streams that are not Layer III, that carry a VBRI
 * header, that have no frames, or whose Xing tag has no counts or a wrong frame count are refused
 * with a reason. The raw length is frame count times samplesPerFrame, trimmed by the LAME delay
 * and padding only when DelayIsHonoured accepts the encoder.
 */
#include "Timeline.h"

#include <algorithm>

namespace mp3 {

std::optional<Timeline> TimelineOf(const FrameScan& scan, std::string& why) {
    if (!scan.first || scan.first->layer != 3) {
        why = "the source is not MPEG audio Layer III";
        return std::nullopt;
    }
    if (scan.vbri) {
        why = "the source has a VBRI header";
        return std::nullopt;
    }
    if (scan.frames.empty()) {
        why = "no audio frame";
        return std::nullopt;
    }
    Timeline t;
    t.samplesPerFrame = scan.first->samplesPerFrame;
    t.sampleRate = scan.first->sampleRate;
    const int64_t raw = int64_t(scan.frames.size()) * t.samplesPerFrame;
    t.length = raw;
    if (scan.tag) {
        // Decoders take a tag frame that counts neither frames nor bytes for
        // audio.
        if (!scan.tag->frames.value_or(0) && !scan.tag->bytes.value_or(0)) {
            why = "the source has a Xing header without frame or byte count";
            return std::nullopt;
        }
        if (scan.tag->frames && *scan.tag->frames != scan.frames.size()) {
            why = "the source has a Xing header whose frame count is not the file's";
            return std::nullopt;
        }
        if (scan.tag->lame && scan.tag->lame->DelayIsHonoured()) {
            // For example a delay of 576 gives skip 576 + 529 = 1105.
            t.skip = scan.tag->lame->delay + kDecoderDelay;
            // Padding applies only with a frame count and never lengthens the stream: 100 frames
            // of 1152 samples are 115200, and padding 1000 plays 114729, so length is 114729 -
            // 1105 = 113624.
            const int64_t played =
                scan.tag->frames ? std::min(raw, raw - scan.tag->lame->padding + kDecoderDelay)
                                 : raw;
            t.length = played - t.skip;
        }
    }
    // Also catches a delay larger than the audio.
    if (t.length <= 0) {
        why = "no audio";
        return std::nullopt;
    }
    return t;
}

}  // namespace mp3
