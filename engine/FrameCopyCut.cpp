/*
 * Cuts an MP3 by copying its frames unchanged instead of re-encoding them. Prepare opens or adopts
 * the source. Plan then scans the frames, refuses sources whose frames are not uniform and back to
 * back, and works out the timeline and the frames to copy. Write, valid only after a successful
 * Prepare, writes the ID3 tag and a placeholder Xing/LAME frame. It copies the frames in large
 * runs while a decoder check confirms each one, then rewrites the tag frame in place with the real
 * counts, table of contents, CRC, delay and padding; m_why carries the reason of any refusal or
 * failure.
 */
#include "FrameCopyCut.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CopyOutputFile.h"
#include "Crc16.h"
#include "FrameDecodeCheck.h"
#include "TimeCode.h"

namespace {

// Frames are read and written in runs of about this many bytes; a stop is
// seen between two runs.
constexpr size_t kRunBytes = 256 * 1024;

// The bit reservoir lets a frame's main data start up to 511 bytes back; the
// check decodes from this far before the first copied frame, so that frame is
// judged with the bytes it reaches back into.
constexpr uint64_t kReservoirLeadBytes = 4096;

// Unpacks the stored 32-bit header most significant byte first, the order it had in the file, so
// it can be parsed as four file bytes.
std::optional<mp3::FrameHeader> HeaderOf(const mp3::FrameRecord& frame) {
    const uint8_t bytes[4] = {uint8_t(frame.header >> 24), uint8_t(frame.header >> 16),
                              uint8_t(frame.header >> 8), uint8_t(frame.header)};
    return mp3::ParseFrameHeader(bytes);
}

}  // namespace

bool FrameCopyCut::Prepare(const std::string& path, int64_t start, int64_t end) {
    if (!m_source.Open(path)) {
        m_why = m_source.error();
        return false;
    }
    return Plan(start, end);
}

bool FrameCopyCut::Prepare(int descriptor, int64_t start, int64_t end) {
    if (!m_source.Adopt(descriptor)) {
        m_why = m_source.error();
        return false;
    }
    return Plan(start, end);
}

bool FrameCopyCut::Plan(int64_t start, int64_t end) {
    m_scan = mp3::ScanFrames(m_source);
    if (!m_scan.readError.empty()) {
        // The source's own error, when it has one, is more exact than the scan's.
        m_why = m_source.error().empty() ? m_scan.readError : m_source.error();
        return false;
    }
    // Only one reason is named, checked in the order free format, mixed formats, stray bytes, and
    // otherwise no frame at all.
    if (!m_scan.Clean()) {
        m_why = std::string("the source has ") +
                (m_scan.freeFormat       ? "free-format frames"
                 : m_scan.mixedFormat    ? "frames of different formats"
                 : m_scan.strayBytes > 0 ? "bytes between frames that belong to none"
                                         : "no MPEG audio frame");
        return false;
    }
    const auto timeline = mp3::TimelineOf(m_scan, m_why);
    if (!timeline) return false;
    m_timeline = *timeline;
    const auto plan = mp3::PlanCopy(m_scan, m_timeline, start, end, m_why);
    if (!plan) return false;
    m_plan = *plan;
    return true;
}

// With 1152 samples per frame, a skip of 576 and 44100 Hz, frame 10 starts at (11520 - 576) /
// 44100 ≈ 0.248 s; frames inside the skip report 0, as does an unknown rate.
double FrameCopyCut::FrameSeconds(size_t frame) const {
    const int64_t sample = int64_t(frame) * m_timeline.samplesPerFrame - m_timeline.skip;
    return m_timeline.sampleRate > 0 ? double(std::max<int64_t>(sample, 0)) / m_timeline.sampleRate
                                     : 0.0;
}

// Feeds the check the frames that lie within kReservoirLeadBytes before the first copied frame,
// ignoring whether they decode, so that the first copied frame finds its reservoir bytes; fails
// only when the source cannot be read.
bool FrameCopyCut::WarmUp(FrameDecodeCheck& check) {
    const uint64_t firstByte = m_scan.frames[m_plan.firstFrame].offset;
    size_t frame = m_plan.firstFrame;
    while (frame > 0 && firstByte - m_scan.frames[frame - 1].offset <= kReservoirLeadBytes) --frame;
    std::vector<uint8_t> bytes;
    for (; frame < m_plan.firstFrame; ++frame) {
        const mp3::FrameRecord& record = m_scan.frames[frame];
        bytes.resize(record.length);
        if (m_source.ReadAt(record.offset, bytes.data(), bytes.size()) != bytes.size()) {
            m_why = m_source.error().empty() ? "the file ended early" : m_source.error();
            return false;
        }
        // Only what these frames leave in the reservoir counts; the first of
        // them may reach back further than the check began.
        check.Decodes(bytes.data(), bytes.size());
    }
    return true;
}

// 0 means no single bit rate: the source varies, holds no frame, or its first header does not
// parse.
int FrameCopyCut::constantBitRate() const {
    if (m_scan.varyingBitRate || m_scan.frames.empty()) return 0;
    const auto header = HeaderOf(m_scan.frames.front());
    return header ? header->bitRate : 0;
}

mp3::XingTag FrameCopyCut::TagFor(size_t frames, uint64_t audioBytes, uint16_t musicCrc,
                                  const std::vector<uint64_t>& offsets, uint32_t tagFrameBytes,
                                  const std::string& encoder) const {
    mp3::XingTag tag;
    // Bits 12 to 15 are the MPEG header's bit-rate index; the copy counts as constant-rate when
    // every copied frame shares the first one's, which also holds for zero frames.
    const uint32_t firstIndex = m_scan.frames[m_plan.firstFrame].header & 0xF000;
    tag.constantBitRate =
        std::all_of(m_scan.frames.begin() + long(m_plan.firstFrame),
                    m_scan.frames.begin() + long(m_plan.firstFrame + frames),
                    [&](const mp3::FrameRecord& f) { return (f.header & 0xF000) == firstIndex; });
    tag.frames = uint32_t(frames);
    // Byte counts include the tag frame itself, as the offsets do.
    tag.bytes = uint32_t(tagFrameBytes + audioBytes);
    tag.toc = mp3::BuildToc(offsets, tagFrameBytes + audioBytes);
    // The source's LAME fields are reused only when its delay is honoured; otherwise just the
    // encoder string passed in is written.
    const mp3::LameExtension* source =
        m_scan.tag && m_scan.tag->lame && m_scan.tag->lame->DelayIsHonoured() ? &*m_scan.tag->lame
                                                                              : nullptr;
    tag.quality = m_scan.tag ? m_scan.tag->quality.value_or(0) : 0;
    mp3::LameExtension& lame = tag.lame.emplace();
    // What describes the encoding stays; what measured the whole source's
    // loudness does not describe the cut and goes.
    if (source != nullptr) {
        lame.encoder = source->encoder;
        lame.revisionAndMethod = source->revisionAndMethod;
        lame.lowpass = source->lowpass;
        lame.flagsAndAth = source->flagsAndAth;
        lame.bitRate = source->bitRate;
        lame.misc = source->misc;
        lame.presetAndSurround = source->presetAndSurround;
    } else {
        lame.encoder = encoder;
    }
    // whole is false after a stop, when fewer frames than planned were copied.
    const bool whole = m_plan.firstFrame + frames == m_plan.endFrame;
    lame.delay = m_plan.delay;
    // A stopped copy plays to the end of its last frame.
    lame.padding = whole ? m_plan.padding : mp3::kDecoderDelay;
    lame.musicLength = uint32_t(tagFrameBytes + audioBytes);
    lame.musicCrc = musicCrc;
    return tag;
}

FrameCopyCut::Result FrameCopyCut::Write(CopyOutputFile& output, const std::vector<uint8_t>& id3Tag,
                                         const std::string& encoder, const std::atomic<bool>& stop,
                                         const std::function<void(double)>& progress) {
    const auto model = HeaderOf(m_scan.frames[m_plan.firstFrame]);
    const uint64_t firstByte = m_scan.frames[m_plan.firstFrame].offset;
    const mp3::FrameRecord& last = m_scan.frames[m_plan.endFrame - 1];
    const uint64_t totalBytes = last.offset + last.length - firstByte;
    // A first version of the tag frame keeps its place; it is rewritten
    // with the counts once the frames are in.
    std::vector<uint8_t> tagFrame = mp3::BuildXingFrame(*model, TagFor(0, 0, 0, {}, 0, encoder));
    if (tagFrame.empty()) {
        m_why = "no frame of this format holds a LAME tag";
        return Result::Failed;
    }
    const uint32_t tagFrameBytes = uint32_t(tagFrame.size());
    const uint64_t tagAt = id3Tag.size();
    if (!output.Write(id3Tag.data(), id3Tag.size()) ||
        !output.Write(tagFrame.data(), tagFrame.size())) {
        m_why = output.error();
        return Result::Failed;
    }

    FrameDecodeCheck check;
    if (!check.Open()) {
        m_why = "no MPEG audio decoder to check the frames with";
        return Result::Failed;
    }
    // The warm-up comes after Open and before the first copied frame is checked.
    if (!WarmUp(check)) return Result::Failed;

    std::vector<uint8_t> run;
    std::vector<uint64_t> offsets;  // of each copied frame from the tag frame's start
    offsets.reserve(m_plan.endFrame - m_plan.firstFrame);
    uint16_t musicCrc = 0;
    uint64_t copied = 0;
    size_t next = m_plan.firstFrame;
    bool stopped = false;
    while (next < m_plan.endFrame) {
        if (stop) {
            stopped = true;
            break;
        }
        // Frames follow each other without a gap (the scan is clean), so a
        // run of them is one range of bytes.
        size_t end = next;
        uint64_t runBytes = 0;
        // A run takes at least one frame and stops once it reaches kRunBytes. With 417-byte
        // frames, 628 frames give 261876 bytes, still short of 262144, so the run holds 629 frames
        // and 262293 bytes.
        while (end < m_plan.endFrame && (runBytes == 0 || runBytes < kRunBytes)) {
            offsets.push_back(tagFrameBytes + copied + runBytes);
            runBytes += m_scan.frames[end].length;
            ++end;
        }
        run.resize(size_t(runBytes));
        if (m_source.ReadAt(m_scan.frames[next].offset, run.data(), run.size()) != run.size()) {
            m_why = m_source.error().empty() ? "the file ended early" : m_source.error();
            return Result::Failed;
        }
        // Each frame is checked before its run is written, so a frame that does not decode ends
        // the copy with Reencode, not Failed, naming its time.
        for (size_t i = next, at = 0; i < end; at += m_scan.frames[i].length, ++i) {
            if (!check.Decodes(run.data() + at, m_scan.frames[i].length)) {
                m_why = "frame at " + FormatSecondsAsTimeCode(FrameSeconds(i)) + " does not decode";
                return Result::Reencode;
            }
        }
        if (!output.Write(run.data(), run.size())) {
            m_why = output.error();
            return Result::Failed;
        }
        // The CRC runs over the copied audio only, continued run by run; the tag frame is not part
        // of it.
        musicCrc = mp3::Crc16(run.data(), run.size(), musicCrc);
        copied += runBytes;
        next = end;
        if (progress) progress(double(copied) / double(totalBytes));
    }

    const size_t frames = next - m_plan.firstFrame;
    const mp3::XingTag tag = TagFor(frames, copied, musicCrc, offsets, tagFrameBytes, encoder);
    tagFrame = mp3::BuildXingFrame(*model, tag);
    // A tag frame of any other size would overwrite the first copied frame or leave stale bytes,
    // so the size must match.
    if (tagFrame.size() != tagFrameBytes ||
        !output.WriteAt(tagAt, tagFrame.data(), tagFrame.size())) {
        m_why = output.error();
        return Result::Failed;
    }
    // With 100 frames of 1152 samples, a delay of 576 and padding of 1000, the count is 115200 -
    // 1576 = 113624 samples; it is never below 0.
    m_samplesWritten = std::max<int64_t>(
        0, int64_t(frames) * m_timeline.samplesPerFrame - tag.lame->delay - tag.lame->padding);
    return stopped ? Result::Stopped : Result::Completed;
}
