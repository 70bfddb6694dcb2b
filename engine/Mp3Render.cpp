#include "Mp3Render.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CopyOutputFile.h"
#include "Crc16.h"
#include "FrameDecodeCheck.h"
#include "Mp3RawDecoder.h"
#include "StretchEncoder.h"
#include "TimeCode.h"
#include "XingTag.h"

namespace {

constexpr int kMaxTagSamples = 4095;
// What an output frame is when it is not copied from a segment.
constexpr int kEncodedSlot = -1;
constexpr int kUndecodableSlot = -2;  // copied, but it did not decode
constexpr int kCarrySlot = -3;        // silent, carrying reservoir bytes
// A copy is read and written in runs of about this many bytes; a stop is seen
// between two runs.
constexpr size_t kRunBytes = 256 * 1024;
// The decode check starts this far before a copied run, so that its first
// frame is judged with the bytes it reaches back into.
constexpr uint64_t kReservoirLeadBytes = 4096;
// Samples fed to a stretch's encoder at a time.
constexpr int64_t kFeedFrames = 64;
// An output holds at least this many audio frames: demuxers find a stream by
// two frames in a row.
constexpr size_t kFewestFrames = 2;

int64_t FloorDiv(int64_t a, int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int64_t FloorMod(int64_t a, int64_t b) {
    return a - FloorDiv(a, b) * b;
}

std::optional<mp3::FrameHeader> HeaderOf(uint32_t bits) {
    const uint8_t bytes[4] = {uint8_t(bits >> 24), uint8_t(bits >> 16), uint8_t(bits >> 8),
                              uint8_t(bits)};
    return mp3::ParseFrameHeader(bytes);
}

// Header bits with another bit rate index and no padding slot.
uint32_t WithBitRateIndex(uint32_t bits, int index) {
    return (bits & ~0xF000u & ~0x0200u) | (uint32_t(index) << 12);
}

void PutHeader(std::vector<uint8_t>& frame, uint32_t bits) {
    frame[0] = uint8_t(bits >> 24);
    frame[1] = uint8_t(bits >> 16);
    frame[2] = uint8_t(bits >> 8);
    frame[3] = uint8_t(bits);
}

// The header of a silent frame like `model` at bit rate index `index`: no
// CRC, no padding.
mp3::FrameHeader SilentHeader(const mp3::FrameHeader& model, int index) {
    return HeaderOf(WithBitRateIndex(model.bits | 0x00010000u, index)).value_or(model);
}

}  // namespace

struct Mp3Render::Source {
    std::string name;
    mp3::FileSource file;
    // Its scan, shared with the cache that keeps it for the next render.
    std::shared_ptr<const Mp3SourceFacts> facts;
    const mp3::FrameScan& scan() const { return facts->scan; }
    mp3::Timeline timeline;
    int64_t start = 0, end = 0;  // the segment, on the source's timeline
    Fades fades;                 // its envelope, a crossfade's fades included
    int64_t outStart = 0;        // its first sample in the output
    int64_t shift = 0;           // output raw index - source raw index
    bool aligned = false;        // its frames line up with the output's
    bool asEncoded() const { return facts->asEncoded; }  // no frame needs a decode check
};

Mp3Render::Mp3Render() = default;
Mp3Render::~Mp3Render() = default;

int64_t Mp3Render::segmentLength(size_t index) const {
    return index < m_sources.size() ? m_sources[index]->end - m_sources[index]->start : 0;
}

int64_t Mp3Render::segmentStart(size_t index) const {
    return index < m_sources.size() ? m_sources[index]->outStart : 0;
}

int Mp3Render::constantBitRate() const {
    int rate = -1;
    for (const auto& source : m_sources) {
        if (source->scan().varyingBitRate) return 0;
        const auto header = HeaderOf(source->scan().frames.front().header);
        if (!header || (rate >= 0 && rate != header->bitRate)) return 0;
        rate = header->bitRate;
    }
    return std::max(rate, 0);
}

bool Mp3Render::Prepare(Edit edit, Mp3ScanCache* cache) {
    if (edit.segments.empty()) {
        m_why = "nothing to render";
        return false;
    }
    // Every descriptor is the renderer's, also those it never reaches when
    // an earlier segment is refused.
    struct CloseRest {
        Edit& edit;
        size_t adopted = 0;
        ~CloseRest() {
            for (size_t i = adopted; i < edit.segments.size(); ++i)
                if (edit.segments[i].descriptor >= 0) close(edit.segments[i].descriptor);
        }
    } closeRest{edit};
    for (EditSegment& segment : edit.segments) {
        auto source = std::make_unique<Source>();
        source->name = segment.name;
        ++closeRest.adopted;
        if (!source->file.Adopt(segment.descriptor)) {
            m_why = segment.name + ": " + source->file.error();
            return false;
        }
        source->facts = ScanMp3Source(source->file, segment.descriptor, cache);
        const mp3::FrameScan& scan = source->scan();
        if (!scan.readError.empty()) {
            m_why = segment.name + ": " + scan.readError;
            return false;
        }
        if (!scan.Clean()) {
            m_why = std::string("the source has ") +
                    (scan.freeFormat       ? "free-format frames"
                     : scan.mixedFormat    ? "frames of different formats"
                     : scan.strayBytes > 0 ? "bytes between frames that belong to none"
                                           : "no MPEG audio frame");
            return false;
        }
        std::string why;
        const auto timeline = mp3::TimelineOf(scan, why);
        if (!timeline) {
            m_why = why;
            return false;
        }
        source->timeline = *timeline;
        source->start = std::max<int64_t>(0, segment.start);
        source->end = std::min(segment.end, timeline->length);
        if (source->start >= source->end) {
            m_why = segment.name + ": the range holds no audio";
            return false;
        }
        source->fades = segment.fades;
        if (source->fades.in + source->fades.out > source->end - source->start) {
            m_why = segment.name + ": the fades are longer than the range";
            return false;
        }
        const mp3::FrameHeader& first = *scan.first;
        if (!m_sources.empty()) {
            const mp3::FrameHeader& model = *m_sources.front()->scan().first;
            if (first.version != model.version || first.sampleRate != model.sampleRate ||
                first.channels != model.channels) {
                m_why = "the files differ in MPEG version, sample rate or channels";
                return false;
            }
        }
        m_sources.push_back(std::move(source));
    }
    // A crossfade is the fade out of one segment and the fade in of the next
    // over the same samples, with the equal-power curve.
    m_crossfade = std::max<int64_t>(0, edit.crossfade);
    for (size_t i = 0; m_crossfade > 0 && i + 1 < m_sources.size(); ++i) {
        Source& before = *m_sources[i];
        Source& after = *m_sources[i + 1];
        if (m_crossfade > std::min(before.end - before.start, after.end - after.start)) {
            m_why =
                "the crossfade is longer than " +
                (before.end - before.start < after.end - after.start ? before.name : after.name);
            return false;
        }
        before.fades.out = after.fades.in = m_crossfade;
        before.fades.curve = after.fades.curve = FadeCurve::Cosine;
    }
    const mp3::FrameHeader& model = *m_sources.front()->scan().first;
    m_rate = model.sampleRate;
    m_channels = model.channels;
    m_spf = model.samplesPerFrame;
    // main_data_begin has 9 bits in MPEG-1 and 8 in MPEG-2 and 2.5.
    m_maxReach = model.version == 1 ? 511 : 255;
    return PlanFrames();
}

bool Mp3Render::PlanFrames() {
    Source& first = *m_sources.front();
    const int64_t firstRaw = first.start + first.timeline.skip;
    // A frame always holds the same number of samples, so only the segments
    // whose frames fall on the output's frame grid can be copied; the delay
    // picks the grid that lines up with the most source frames.
    std::vector<int64_t> framesInClass(size_t(m_spf), 0);
    int64_t outStart = 0;
    for (const auto& source : m_sources) {
        const int64_t grid = FloorMod(source->start + source->timeline.skip - outStart, m_spf);
        framesInClass[size_t(grid)] += (source->end - source->start) / m_spf;
        outStart += source->end - source->start - m_crossfade;
    }
    const int64_t firstGrid = FloorMod(firstRaw, m_spf);
    int64_t bestGrid = firstGrid;
    for (int64_t grid = 0; grid < m_spf; ++grid)
        if (framesInClass[size_t(grid)] > framesInClass[size_t(bestGrid)]) bestGrid = grid;
    // The copy of the first segment starts as a plain cut would: with the
    // frame before the start's that decoders decode whole to fill their
    // filterbank (two at 24 kHz and below). The bytes its main data and its
    // followers' reach back into (the bit reservoir) are carried by one
    // silent frame in front, rather than by the source's frames before it:
    // that takes less delay, and a decoder that drops a frame whose
    // reservoir is missing, with every frame reaching into it, drops
    // nothing.
    const int64_t wholeBefore = 2 / first.scan().first->granules();
    const int64_t prerollFrame = std::max<int64_t>(0, firstRaw / m_spf - wholeBefore);
    const int64_t carry = prerollFrame > 0 ? CarryNeeded(0, prerollFrame) : 0;
    // Silent frames carry them, at the bit rate of the frame they precede
    // so that a constant bit rate stays constant. At 24 kHz and below (two
    // frames of preroll) mpg123, which starts a frame or two before the
    // start and keeps only the bytes of frames it decodes, would lose what a
    // second one held: there, and wherever more than three would be needed,
    // one frame of a higher bit rate carries them all.
    int carryFrames = 0;
    const auto preroll = HeaderOf(first.scan().frames[size_t(prerollFrame)].header);
    m_carryIndex = preroll ? preroll->bitRateIndex : 14;
    if (carry > 0 && preroll) {
        const int64_t slot = SilentHeader(*preroll, m_carryIndex).mainDataSlot();
        carryFrames = int((carry + slot - 1) / slot);
        const int64_t delay = firstRaw - prerollFrame * m_spf + carryFrames * m_spf;
        if (carryFrames > 1 && (preroll->version != 1 || carryFrames > 3 ||
                                delay - mp3::kDecoderDelay > kMaxTagSamples)) {
            carryFrames = 1;
            while (m_carryIndex < 14 && SilentHeader(*preroll, m_carryIndex).mainDataSlot() < carry)
                ++m_carryIndex;
        }
    }
    const int64_t copyDelay = firstRaw - prerollFrame * m_spf + carryFrames * m_spf;
    // A fade in starts from silence: the frames before it are encoded too, so
    // that no copied frame's sound leaks into its first samples.
    if (bestGrid == firstGrid && first.fades.in == 0 && copyDelay >= mp3::kDecoderDelay &&
        copyDelay - mp3::kDecoderDelay <= kMaxTagSamples) {
        m_startCopied = true;
        m_prerollFrame = prerollFrame;
        m_carryFrames = carryFrames;
        m_delay = copyDelay;
    } else {
        // The first frames are encoded: the delay only places the grid.
        m_delay = mp3::kDecoderDelay + FloorMod(bestGrid - mp3::kDecoderDelay, m_spf);
    }
    // FFmpeg's decoder drops the start only from the frames before the one
    // that also carries the end's padding: when both fall in one frame
    // after the first, a short output starts at an encoded frame 0 instead,
    // wherever the sources' frames lie.
    const int64_t last = m_delay + (first.end - first.start);
    if (m_sources.size() == 1 && m_delay / m_spf > 0 && last / m_spf == m_delay / m_spf) {
        m_startCopied = false;
        m_carryFrames = 0;
        m_delay = mp3::kDecoderDelay;
    }
    int64_t at = 0;
    for (auto& source : m_sources) {
        source->outStart = at;
        source->shift = m_delay + at - source->start - source->timeline.skip;
        source->aligned = FloorMod(source->shift, m_spf) == 0;
        m_length = at + source->end - source->start;
        at = m_length - m_crossfade;
    }
    size_t frames = size_t((m_delay + m_length + m_spf - 1) / m_spf);
    frames = std::max(frames, kFewestFrames);
    const int64_t padding = int64_t(frames) * m_spf + mp3::kDecoderDelay - m_delay - m_length;
    if (m_delay - mp3::kDecoderDelay > kMaxTagSamples || padding > kMaxTagSamples) {
        m_why = "the output's delay or padding does not fit a LAME tag";
        return false;
    }

    m_slots.assign(frames, Slot{});
    for (size_t m = 0; m < frames; ++m) {
        const int64_t begin = int64_t(m) * m_spf;
        const int64_t end = begin + m_spf;
        const int64_t playedBegin = std::max(begin, m_delay);
        const int64_t playedEnd = std::min(end, m_delay + m_length);
        size_t segment = 0;
        if (playedBegin < playedEnd) {
            // Every played sample of the frame from one segment, at full
            // gain.
            const int plain = PlainSegment(playedBegin - m_delay, playedEnd - m_delay);
            if (plain < 0) continue;
            segment = size_t(plain);
        } else if (end <= m_delay) {
            // Before the start: the first segment's preroll, copied only as
            // the plain cut's plan has it.
            if (!m_startCopied) continue;
        } else {
            // After the end: the frames that hold the padding, copied unless
            // a fade out ends in silence there.
            segment = m_sources.size() - 1;
            if (m_sources[segment]->fades.out > 0) continue;
        }
        const Source& source = *m_sources[segment];
        if (!source.aligned) continue;
        const int64_t frame = (begin - source.shift) / m_spf;
        if (frame < 0 || frame >= int64_t(source.scan().frames.size())) continue;
        if (segment == 0 && m_startCopied && frame < m_prerollFrame) continue;
        m_slots[m] = Slot{int(segment), frame};
    }
    for (int c = 0; c < m_carryFrames; ++c) m_slots[size_t(c)].segment = kCarrySlot;
    // A copied run that does not start where the source's frames before it
    // are also copied needs an encoded frame before it to carry the bytes its
    // main data reaches back into; the plan's own first frames excepted.
    for (size_t m = 0; m < frames; ++m) {
        const Slot slot = m_slots[m];
        if (slot.segment < 0) continue;
        const bool continues = m > 0 && m_slots[m - 1].segment == slot.segment &&
                               m_slots[m - 1].frame == slot.frame - 1;
        const bool planStart = m == 0 && m_startCopied && m_carryFrames == 0;
        if (continues || planStart) continue;
        const bool afterEncoded = m > 0 && m_slots[m - 1].segment < 0;
        if (!afterEncoded) m_slots[m].segment = kEncodedSlot;
    }
    return true;
}

int Mp3Render::PlainSegment(int64_t from, int64_t to) const {
    for (size_t i = 0; i < m_sources.size(); ++i) {
        const Source& source = *m_sources[i];
        const int64_t length = source.end - source.start;
        // Fades cover every overlap, so the part between them is the
        // segment's alone.
        if (from >= source.outStart + source.fades.in &&
            to <= source.outStart + length - source.fades.out)
            return int(i);
    }
    return -1;
}

bool Mp3Render::DecodeSource(size_t segment, int64_t fromRaw, int64_t toRaw,
                             std::vector<float>& out) {
    Source& source = *m_sources[segment];
    const int64_t frames = int64_t(source.scan().frames.size());
    const int64_t firstFrame = FloorDiv(fromRaw, m_spf);
    const int64_t endFrame = FloorDiv(toRaw + m_spf - 1, m_spf);
    // Frames before the first wanted one fill the decoder's filterbank and
    // bit reservoir; their samples are dropped.
    int64_t decodeFrom = std::clamp<int64_t>(firstFrame - 1, 0, frames);
    if (decodeFrom > 0 && decodeFrom < frames) {
        int64_t reach = source.scan().frames[size_t(decodeFrom)].mainDataBegin;
        while (reach > 0 && decodeFrom > 0)
            reach -= source.scan().frames[size_t(--decodeFrom)].mainDataSlot;
    }
    Mp3RawDecoder decoder;
    if (!decoder.Open(m_rate, m_channels)) {
        m_why = "no MPEG audio decoder";
        return false;
    }
    std::vector<float> samples;
    std::vector<uint8_t> bytes;
    const int64_t decodeEnd = std::clamp<int64_t>(endFrame, 0, frames);
    for (int64_t j = decodeFrom; j < decodeEnd; ++j) {
        const mp3::FrameRecord& record = source.scan().frames[size_t(j)];
        bytes.resize(record.length);
        if (source.file.ReadAt(record.offset, bytes.data(), bytes.size()) != bytes.size()) {
            m_why = source.name + ": " +
                    (source.file.error().empty() ? "the file ended early" : source.file.error());
            return false;
        }
        decoder.Decode(bytes.data(), bytes.size(), m_spf, samples);
    }
    // samples[0] is raw sample decodeFrom x spf; outside the frames, silence.
    const int64_t base = decodeFrom * m_spf;
    const int64_t have = int64_t(samples.size()) / m_channels;
    for (int64_t r = fromRaw; r < toRaw; ++r) {
        const int64_t i = r - base;
        for (int c = 0; c < m_channels; ++c)
            out.push_back(i >= 0 && i < have && r >= 0 ? samples[size_t(i * m_channels + c)]
                                                       : 0.0f);
    }
    return true;
}

bool Mp3Render::Desired(int64_t fromRaw, int64_t toRaw, std::vector<float>& out) {
    // Each segment's samples, shaped by its envelope, added where segments
    // overlap. Before the first and after the last segment, their sources go
    // on (silent behind a fade), so that an encoder started early or run
    // late hears what a decoder of the copied frames around it would.
    const size_t base = out.size();
    out.resize(base + size_t(toRaw - fromRaw) * size_t(m_channels), 0.0f);
    std::vector<float> part;
    for (size_t s = 0; s < m_sources.size(); ++s) {
        const Source& source = *m_sources[s];
        const int64_t begin = m_delay + source.outStart;
        const int64_t length = source.end - source.start;
        const int64_t from = s == 0 ? fromRaw : std::max(fromRaw, begin);
        const int64_t to = s + 1 == m_sources.size() ? toRaw : std::min(toRaw, begin + length);
        if (from >= to) continue;
        part.clear();
        if (!DecodeSource(s, from - source.shift, to - source.shift, part)) return false;
        ApplyFades(source.fades, length, from - begin, part.data(), to - from, m_channels);
        float* into = out.data() + base + size_t(from - fromRaw) * size_t(m_channels);
        for (size_t i = 0; i < part.size(); ++i) into[i] += part[i];
    }
    return true;
}

int64_t Mp3Render::CarryNeeded(size_t segment, int64_t frame) const {
    const auto& frames = m_sources[segment]->scan().frames;
    int64_t need = 0, slots = 0;
    for (size_t g = size_t(frame); g < frames.size() && slots < m_maxReach; ++g) {
        need = std::max<int64_t>(need, int64_t(frames[g].mainDataBegin) - slots);
        slots += frames[g].mainDataSlot;
    }
    return need;
}

bool Mp3Render::CarryBytes(size_t segment, int64_t frame, int64_t count,
                           std::vector<uint8_t>& out) {
    Source& source = *m_sources[segment];
    out.assign(size_t(count), 0);
    int64_t left = count;
    std::vector<uint8_t> bytes;
    for (int64_t j = frame - 1; j >= 0 && left > 0; --j) {
        const mp3::FrameRecord& record = source.scan().frames[size_t(j)];
        const int64_t slot = record.mainDataSlot;
        const int64_t take = std::min(left, slot);
        bytes.resize(size_t(take));
        if (source.file.ReadAt(record.offset + record.length - uint64_t(take), bytes.data(),
                               bytes.size()) != bytes.size()) {
            m_why = source.name + ": the file ended early";
            return false;
        }
        left -= take;
        std::copy(bytes.begin(), bytes.end(), out.begin() + left);
    }
    return true;
}

bool Mp3Render::Emit(CopyOutputFile& output, const uint8_t* data, size_t size,
                     bool countsForBitRate) {
    if (!output.Write(data, size)) {
        m_why = output.error();
        return false;
    }
    m_tag->AddFrame(data, size, countsForBitRate);
    return true;
}

bool Mp3Render::EmitCarryFrame(size_t& m, CopyOutputFile& output) {
    // Frames that decode to silence (side information all zeros) whose slots
    // end with the bytes the first copied frames reach back into.
    const Source& source = *m_sources.front();
    const int64_t carry = CarryNeeded(0, m_prerollFrame);
    const auto preroll = HeaderOf(source.scan().frames[size_t(m_prerollFrame)].header);
    if (!preroll) {
        m_why = "the source's frame header does not parse";
        return false;
    }
    const mp3::FrameHeader header = SilentHeader(*preroll, m_carryIndex);
    std::vector<uint8_t> bytes;
    if (!CarryBytes(0, m_prerollFrame, carry, bytes)) return false;
    const size_t count = size_t(m_carryFrames);
    const size_t slot = size_t(header.mainDataSlot());
    if (count * slot < bytes.size()) {
        m_why = "no frame holds the bytes the copy reaches back into";
        return false;
    }
    // The slots of the silent frames, one after the other, end with the bytes.
    std::vector<uint8_t> slots(count * slot, 0);
    std::copy(bytes.begin(), bytes.end(), slots.end() - long(bytes.size()));
    const size_t front = size_t(header.length) - slot;
    for (size_t c = 0; c < count; ++c) {
        std::vector<uint8_t> frame(size_t(header.length), 0);
        PutHeader(frame, header.bits);
        std::copy(slots.begin() + long(c * slot), slots.begin() + long((c + 1) * slot),
                  frame.begin() + long(front));
        // A later one points back over the bytes before it (reading none of
        // them), or a decoder that keeps only what the last frame left would
        // drop them.
        const size_t back = std::min(c * slot, size_t(m_maxReach));
        if (header.version == 1) {
            frame[4] = uint8_t(back >> 1);
            frame[5] = uint8_t((back & 1) << 7);
        } else {
            frame[4] = uint8_t(back);
        }
        // Silent and before the start, they are neither copied audio nor
        // encoded.
        if (!Emit(output, frame.data(), frame.size(), false)) return false;
    }
    m += count;
    return true;
}

bool Mp3Render::CopyRun(size_t& m, CopyOutputFile& output, const std::atomic<bool>& stop) {
    const Slot start = m_slots[m];
    Source& source = *m_sources[size_t(start.segment)];
    const auto& frames = source.scan().frames;
    size_t end = m + 1;
    while (end < m_slots.size() && m_slots[end].segment == start.segment &&
           m_slots[end].frame == start.frame + int64_t(end - m))
        ++end;

    FrameDecodeCheck check;
    if (!source.asEncoded() && !check.Open()) {
        m_why = "no MPEG audio decoder to check the frames with";
        return false;
    }
    std::vector<uint8_t> bytes;
    // The check reads the frames before the run that it reaches back into.
    const uint64_t firstByte = frames[size_t(start.frame)].offset;
    size_t lead = size_t(start.frame);
    while (!source.asEncoded() && lead > 0 &&
           firstByte - frames[lead - 1].offset <= kReservoirLeadBytes)
        --lead;
    for (; !source.asEncoded() && lead < size_t(start.frame); ++lead) {
        bytes.resize(frames[lead].length);
        if (source.file.ReadAt(frames[lead].offset, bytes.data(), bytes.size()) != bytes.size())
            break;
        check.Decodes(bytes.data(), bytes.size());
    }
    while (m < end) {
        if (stop) return true;
        size_t runEnd = m;
        uint64_t runBytes = 0;
        while (runEnd < end && (runBytes == 0 || runBytes < kRunBytes))
            runBytes += frames[size_t(m_slots[runEnd++].frame)].length;
        if (source.asEncoded()) {
            // Nothing to check frame by frame: the run goes out whole.
            if (!CopyKnownFrames(source, size_t(m_slots[m].frame), runEnd - m, runBytes, output,
                                 bytes))
                return false;
            m = runEnd;
            if (m_progress) m_progress(double(m) / double(m_slots.size()));
            continue;
        }
        const mp3::FrameRecord& first = frames[size_t(m_slots[m].frame)];
        bytes.resize(size_t(runBytes));
        if (source.file.ReadAt(first.offset, bytes.data(), bytes.size()) != bytes.size()) {
            m_why = source.name + ": " +
                    (source.file.error().empty() ? "the file ended early" : source.file.error());
            return false;
        }
        size_t at = 0;
        for (size_t i = m; i < runEnd; ++i) {
            const mp3::FrameRecord& record = frames[size_t(m_slots[i].frame)];
            if (!source.asEncoded() && !check.Decodes(bytes.data() + at, record.length)) {
                const int64_t sample = m_slots[i].frame * m_spf - source.timeline.skip;
                m_why = "frame at " +
                        FormatSecondsAsTimeCode(double(std::max<int64_t>(sample, 0)) / m_rate) +
                        " does not decode";
                m_slots[i].segment = kUndecodableSlot;
                return false;
            }
            if (!Emit(output, bytes.data() + at, record.length)) return false;
            at += record.length;
            ++m_framesCopied;
        }
        m = runEnd;
        if (m_progress) m_progress(double(m) / double(m_slots.size()));
    }
    return true;
}

bool Mp3Render::CopyKnownFrames(Source& source, size_t firstFrame, size_t count, uint64_t size,
                                CopyOutputFile& output, std::vector<uint8_t>& buffer) {
    const mp3::FrameRecord* records = source.scan().frames.data() + firstFrame;
    // Inside the system where it can, without the bytes passing through here;
    // what it leaves is read and written.
    const uint64_t copied = output.CopyFrom(source.file.descriptor(), records->offset, size);
    if (copied < size) {
        buffer.resize(size_t(size - copied));
        if (source.file.ReadAt(records->offset + copied, buffer.data(), buffer.size()) !=
            buffer.size()) {
            m_why = source.name + ": " +
                    (source.file.error().empty() ? "the file ended early" : source.file.error());
            return false;
        }
        if (!output.Write(buffer.data(), buffer.size())) {
            m_why = output.error();
            return false;
        }
    }
    // The scan knows the run's CRC.
    m_tag->AddFramesOfKnownCrc(records, count,
                               mp3::FramesCrc(source.scan(), firstFrame, firstFrame + count));
    m_framesCopied += int64_t(count);
    return true;
}

int Mp3Render::StretchBitRate() const {
    // Room for the bytes a copied frame after the stretch reaches back into
    // must be left in the stretch's last frame at the highest bit rate; and
    // no more than the sources spend on average (the lowest rate when even
    // that is more).
    const mp3::FrameHeader& model = *m_sources.front()->scan().first;
    const int largest = mp3::FrameLength(model, 14, false);
    const Source& source = *m_sources.front();
    const double seconds = double(source.scan().frames.size()) * m_spf / m_rate;
    const double average = seconds > 0 ? double(source.scan().audioBytes) * 8 / seconds : 0;
    int chosen = 0;
    for (int index = 1; index <= 14; ++index) {
        if (mp3::FrameLength(model, index, true) + m_maxReach > largest) break;
        const auto header = HeaderOf(WithBitRateIndex(model.bits, index));
        if (header && (chosen == 0 || header->bitRate <= average)) chosen = header->bitRate;
    }
    return chosen;
}

bool Mp3Render::EncodeRange(size_t m, size_t& end, std::vector<std::vector<uint8_t>>& made,
                            const std::atomic<bool>& stop) {
    StretchEncoder encoder;
    if (!encoder.Open(m_rate, m_channels, StretchBitRate(), m_why)) return false;
    const int64_t spf = m_spf;
    const int64_t delay = encoder.delay();
    // Encoder frame k decodes to the samples given from k x spf - delay on.
    // The encoder starts a frame or two before the stretch on the samples
    // there, so that the stretch's first frame follows the copied one before
    // it without a step; it goes on a little past the end for the same
    // reason at the other side.
    const int64_t warmFrames = (delay + spf - 1) / spf + 1;
    const int64_t origin = int64_t(m) * spf + delay - warmFrames * spf;
    const int64_t total = (warmFrames + int64_t(end - m) + 2) * spf;
    std::vector<std::vector<uint8_t>> frames;
    std::vector<float> input;
    for (int64_t fed = 0; fed < total; fed += kFeedFrames * spf) {
        if (stop && fed > 0) {
            // A stop inside a long stretch keeps the frames whose samples
            // were all given, with one frame of what follows.
            const int64_t whole = (fed - delay) / spf - 1 - warmFrames;
            end = m + size_t(std::clamp<int64_t>(whole, 0, int64_t(end - m)));
            break;
        }
        input.clear();
        const int64_t count = std::min(kFeedFrames * spf, total - fed);
        if (!Desired(origin + fed, origin + fed + count, input)) return false;
        if (!encoder.Feed(input, frames, m_why)) return false;
        if (m_progress)
            m_progress(double(m) / double(m_slots.size()) +
                       double(std::max<int64_t>(0, fed / spf - warmFrames)) /
                           double(m_slots.size()));
    }
    if (!encoder.Flush(frames, m_why)) return false;
    if (int64_t(frames.size()) < warmFrames + int64_t(end - m)) {
        m_why = "the MP3 encoder made fewer frames than asked for";
        return false;
    }
    made.assign(std::make_move_iterator(frames.begin() + long(warmFrames)),
                std::make_move_iterator(frames.begin() + long(warmFrames) + long(end - m)));
    return true;
}

bool Mp3Render::EncodeStretch(size_t& m, CopyOutputFile& output, const std::atomic<bool>& stop) {
    const auto stretchEnd = [&](size_t from) {
        while (from < m_slots.size() && m_slots[from].segment == kEncodedSlot) ++from;
        return from;
    };
    size_t end = stretchEnd(m);
    std::vector<std::vector<uint8_t>> made;
    for (;;) {
        if (!EncodeRange(m, end, made, stop)) return false;
        if (end >= m_slots.size() || stop || made.empty()) break;
        // The copied frame after the stretch finds the bytes its main data
        // reaches back into at the end of the stretch's last frame, which is
        // made longer (a higher bit rate index) to hold them.
        const Slot after = m_slots[end];
        const int64_t carry = CarryNeeded(size_t(after.segment), after.frame);
        std::vector<uint8_t>& last = made.back();
        const auto header = mp3::ParseFrameHeader(last.data());
        if (!header || header->crcProtected) {
            m_why = "the MP3 encoder made a frame that does not parse";
            return false;
        }
        if (carry == 0) break;
        int index = header->bitRateIndex;
        while (index <= 14 && mp3::FrameLength(*header, index, false) < int(last.size()) + carry)
            ++index;
        if (index <= 14) {
            std::vector<uint8_t> bytes;
            if (!CarryBytes(size_t(after.segment), after.frame, carry, bytes)) return false;
            last.resize(size_t(mp3::FrameLength(*header, index, false)), 0);
            PutHeader(last, WithBitRateIndex(header->bits, index));
            std::copy(bytes.begin(), bytes.end(), last.end() - long(bytes.size()));
            break;
        }
        // No room: the copied frame joins the stretch, and the next one
        // starts the copy.
        m_slots[end].segment = kEncodedSlot;
        end = stretchEnd(end);
    }
    for (const std::vector<uint8_t>& frame : made) {
        if (!Emit(output, frame.data(), frame.size())) return false;
        ++m_framesEncoded;
    }
    m = end;
    return true;
}

Mp3Render::Result Mp3Render::Write(CopyOutputFile& output, const std::vector<uint8_t>& id3Tag,
                                   const std::string& encoder, const std::atomic<bool>& stop,
                                   const std::function<void(double)>& progress) {
    const Source& first = *m_sources.front();
    const mp3::FrameHeader& model = *first.scan().first;
    const mp3::LameExtension* sourceLame =
        first.scan().tag && first.scan().tag->lame && first.scan().tag->lame->DelayIsHonoured()
            ? &*first.scan().tag->lame
            : nullptr;
    mp3::LameExtension lame;
    if (sourceLame != nullptr) {
        // What describes the encoding stays; the loudness measured over the
        // whole source does not describe the output and goes.
        lame.encoder = sourceLame->encoder;
        lame.revisionAndMethod = sourceLame->revisionAndMethod;
        lame.lowpass = sourceLame->lowpass;
        lame.flagsAndAth = sourceLame->flagsAndAth;
        lame.bitRate = sourceLame->bitRate;
        lame.misc = sourceLame->misc;
        lame.presetAndSurround = sourceLame->presetAndSurround;
    } else {
        lame.encoder = encoder;
    }
    const std::optional<uint32_t> quality =
        first.scan().tag ? first.scan().tag->quality : std::optional<uint32_t>();
    const int delay = int(m_delay - mp3::kDecoderDelay);
    const int padding =
        int(int64_t(m_slots.size()) * m_spf + mp3::kDecoderDelay - m_delay - m_length);
    m_tag.emplace(model);
    std::vector<uint8_t> tagFrame = m_tag->Build(lame, delay, padding, quality);
    if (tagFrame.empty()) {
        m_why = "no frame of this format holds a LAME tag";
        return Result::Failed;
    }
    const size_t tagFrameBytes = tagFrame.size();
    const uint64_t tagAt = id3Tag.size();
    if (!output.Write(id3Tag.data(), id3Tag.size()) ||
        !output.Write(tagFrame.data(), tagFrame.size())) {
        m_why = output.error();
        return Result::Failed;
    }
    m_progress = progress;
    size_t m = 0;
    bool stopped = false;
    while (m < m_slots.size()) {
        if (stop) {
            stopped = true;
            break;
        }
        const int kind = m_slots[m].segment;
        const bool ok = kind >= 0            ? CopyRun(m, output, stop)
                        : kind == kCarrySlot ? EmitCarryFrame(m, output)
                                             : EncodeStretch(m, output, stop);
        if (!ok) {
            if (m < m_slots.size() && m_slots[m].segment == kUndecodableSlot)
                return Result::Reencode;
            return output.failed() ? Result::Failed : Result::Reencode;
        }
        if (progress) progress(double(m) / double(m_slots.size()));
    }
    const size_t frames = m_tag->frames();
    const bool whole = !stopped && frames == m_slots.size();
    // A stopped output plays to the end of its last frame.
    const int finalPadding = whole ? padding : mp3::kDecoderDelay;
    tagFrame = m_tag->Build(lame, delay, finalPadding, quality);
    if (tagFrame.size() != tagFrameBytes ||
        !output.WriteAt(tagAt, tagFrame.data(), tagFrame.size())) {
        m_why = output.error();
        return Result::Failed;
    }
    m_samplesWritten = std::max<int64_t>(0, int64_t(frames) * m_spf - delay - finalPadding);
    return whole ? Result::Completed : Result::Stopped;
}
