#include "CopyPlan.h"

#include <algorithm>

namespace mp3 {
namespace {

constexpr int kMaxTagSamples = 4095;
// Audio frames a copy holds at least, behind its tag frame.
constexpr size_t kFewestFrames = 2;

// Index of the first frame whose bytes frame `index`'s main data uses: walk
// back over the slots before it until they cover how far it reaches back.
size_t FirstFrameNeededBy(const FrameScan& scan, size_t index) {
    const int64_t reach = scan.frames[index].mainDataBegin;
    int64_t covered = 0;
    size_t frame = index;
    while (covered < reach && frame > 0) covered += scan.frames[--frame].mainDataSlot;
    return frame;
}

}  // namespace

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
            t.skip = scan.tag->lame->delay + kDecoderDelay;
            const int64_t played =
                scan.tag->frames ? std::min(raw, raw - scan.tag->lame->padding + kDecoderDelay)
                                 : raw;
            t.length = played - t.skip;
        }
    }
    if (t.length <= 0) {
        why = "no audio";
        return std::nullopt;
    }
    return t;
}

std::optional<CopyPlan> PlanCopy(const FrameScan& scan, const Timeline& timeline, int64_t start,
                                 int64_t end, std::string& why) {
    end = std::min(end, timeline.length);
    if (start < 0 || start >= end) {
        why = "empty range";
        return std::nullopt;
    }
    const int64_t spf = timeline.samplesPerFrame;
    const int64_t rawStart = start + timeline.skip;
    const int64_t rawEnd = end + timeline.skip;
    const int64_t startFrame = rawStart / spf;
    const int64_t lastFrame = (rawEnd - 1) / spf;
    const int64_t wholeBefore = 2 / scan.first->granules();
    size_t first = 0;
    if (startFrame - wholeBefore > 0)
        first = FirstFrameNeededBy(scan, size_t(startFrame - wholeBefore));

    // A decoder that drops the start and the end as the tag says takes both
    // from one frame only when it is the first one it decodes: when the range
    // starts inside the frame it also ends in, behind preroll frames, the
    // end's instructions replace what is left of the start's.
    if (rawStart % spf != 0 && rawEnd / spf == startFrame && int64_t(first) != startFrame) {
        why = "the range lies inside one frame";
        return std::nullopt;
    }
    CopyPlan plan;
    plan.firstFrame = first;
    plan.endFrame = size_t(lastFrame) + 1;
    // A demuxer that finds the stream by two frames in a row needs a second
    // audio frame after the tag frame, even when one holds the whole range.
    if (plan.endFrame - plan.firstFrame < kFewestFrames) plan.endFrame = first + kFewestFrames;
    plan.start = start;
    plan.end = end;
    const int64_t delay = rawStart - int64_t(first) * spf - kDecoderDelay;
    const int64_t padding = int64_t(plan.endFrame) * spf + kDecoderDelay - rawEnd;
    if (delay < 0) {
        why = "the start lies within the decoder's own delay";
        return std::nullopt;
    }
    if (plan.endFrame > scan.frames.size()) {
        why = "the source has fewer frames than a copy needs";
        return std::nullopt;
    }
    if (delay > kMaxTagSamples || padding < 0 || padding > kMaxTagSamples) {
        why = "the frames the start needs take a delay of " + std::to_string(delay) +
              " samples, more than a LAME tag holds";
        return std::nullopt;
    }
    plan.delay = int(delay);
    plan.padding = int(padding);
    return plan;
}

}  // namespace mp3
