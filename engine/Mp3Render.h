#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ByteSource.h"
#include "EditModel.h"
#include "FrameScanner.h"
#include "Mp3ScanCache.h"
#include "TagFrameWriter.h"
#include "Timeline.h"

class CopyOutputFile;
class FrameDecodeCheck;
class StretchEncoder;

// Renders an edit of MP3 segments of one MPEG version, sample rate and
// channel count into one MP3 by copying the sources' frames byte for byte
// wherever the output's frames line up with a source's own frames, and
// encoding only the frames in between: the frames around each seam and each
// edge a copy cannot start or end exactly at, and a whole segment whose
// frames cannot line up with the output's (a frame always holds the same
// number of samples, so a segment that would have to move by part of a
// frame is encoded instead). The encoded frames are made from the sources'
// decoded samples, with the encoder started a frame early on the samples
// before them so that they join their neighbours without a click, and the
// last one carries the bytes the next copied frame's main data reaches back
// into. A LAME tag's delay and padding make the whole output play exactly
// the segments' samples, gaplessly. Frames under a segment's fades or a
// crossfade are encoded from the shaped samples; the rest stay copies.
class Mp3Render {
public:
    enum class Result { Completed, Stopped, Failed, Reencode };

    Mp3Render();
    ~Mp3Render();
    Mp3Render(const Mp3Render&) = delete;
    Mp3Render& operator=(const Mp3Render&) = delete;

    // Scans the segments' sources (or takes their scans from `cache`, which
    // keeps the new ones) and plans the output. False with why() when they
    // cannot be rendered this way (not clean Layer III streams, different
    // formats, an empty segment): they are to be encoded whole.
    bool Prepare(Edit edit, Mp3ScanCache* cache = nullptr);

    // Writes `id3Tag`, the tag frame and the output's frames. Every copied
    // frame is decoded once before it is written (Reencode when one does
    // not decode). A set `stop` ends the output at a frame edge, finished.
    // `progress` gets the share of frames done (0..1).
    Result Write(CopyOutputFile& output, const std::vector<uint8_t>& id3Tag,
                 const std::string& encoder, const std::atomic<bool>& stop,
                 const std::function<void(double)>& progress);

    int sampleRate() const { return m_rate; }
    int channels() const { return m_channels; }
    // Samples of segment `index` in the output, and where it starts there
    // (a crossfade lays it over the end of the one before).
    int64_t segmentLength(size_t index) const;
    int64_t segmentStart(size_t index) const;
    int64_t totalLength() const { return m_length; }
    // After Write: the samples the file plays, and how its frames were made.
    int64_t samplesWritten() const { return m_samplesWritten; }
    int64_t framesCopied() const { return m_framesCopied; }
    int64_t framesEncoded() const { return m_framesEncoded; }
    // The bit rate of every frame of every source, or 0 when any varies.
    int constantBitRate() const;
    const std::string& why() const { return m_why; }

    struct Source;

private:
    struct Slot {
        int segment = -1;   // -1: encoded
        int64_t frame = 0;  // the source's frame, when copied
    };
    bool PlanFrames();
    // The segment that alone plays output samples [from, to) at full gain,
    // or -1.
    int PlainSegment(int64_t from, int64_t to) const;
    bool Desired(int64_t fromRaw, int64_t toRaw, std::vector<float>& out);
    bool DecodeSource(size_t segment, int64_t fromRaw, int64_t toRaw, std::vector<float>& out);
    int64_t CarryNeeded(size_t segment, int64_t frame) const;
    bool CarryBytes(size_t segment, int64_t frame, int64_t count, std::vector<uint8_t>& out);
    // Copies `count` frames of `source` from `firstFrame` on, `size` bytes
    // together, whose music CRC holds (no decode check).
    bool CopyKnownFrames(Source& source, size_t firstFrame, size_t count, uint64_t size,
                         CopyOutputFile& output, std::vector<uint8_t>& buffer);
    bool CopyRun(size_t& m, CopyOutputFile& output, const std::atomic<bool>& stop);
    bool EmitCarryFrame(size_t& m, CopyOutputFile& output);
    // Encodes output frames [m, end); a stop may end it sooner (`end` then
    // says where).
    bool EncodeRange(size_t m, size_t& end, std::vector<std::vector<uint8_t>>& made,
                     const std::atomic<bool>& stop);
    bool EncodeStretch(size_t& m, CopyOutputFile& output, const std::atomic<bool>& stop);
    bool Emit(CopyOutputFile& output, const uint8_t* data, size_t size,
              bool countsForBitRate = true);
    int StretchBitRate() const;

    std::function<void(double)> m_progress;
    std::vector<std::unique_ptr<Source>> m_sources;
    std::vector<Slot> m_slots;  // one per output frame
    bool m_startCopied = false;
    // The first segment's first copied frame, and the silent frames in front
    // that carry the bytes it reaches back into.
    int64_t m_prerollFrame = 0;
    int m_carryFrames = 0;
    int m_carryIndex = 14;  // their bit rate index
    int m_rate = 0;
    int m_channels = 0;
    int m_spf = 0;
    int m_maxReach = 0;
    int64_t m_delay = 0;  // raw samples before the first played one (tag delay + decoder delay)
    int64_t m_length = 0;
    int64_t m_crossfade = 0;
    // Follows the frames written, for the tag frame.
    std::optional<mp3::TagFrameWriter> m_tag;
    int64_t m_samplesWritten = 0;
    int64_t m_framesCopied = 0;
    int64_t m_framesEncoded = 0;
    std::string m_why;
};
