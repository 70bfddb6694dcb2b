#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ByteSource.h"
#include "CopyPlan.h"
#include "FrameScanner.h"

class AVConvert;
class CopyOutputFile;
class FrameDecodeCheck;

// A cut of an MP3 that copies its frames byte for byte instead of decoding
// and encoding them: the frames holding the range, the frames a decoder needs
// before them, and a new Xing/Info + LAME tag frame whose delay and padding
// make a gapless decoder play exactly the range of the source's own decode.
class FrameCopyCut {
public:
    // Reencode: a copied frame does not decode (why() says which); nothing
    // of the copy may be kept, and the cut is to be made by re-encoding.
    enum class Result { Completed, Stopped, Failed, Reencode };

    // Reads the frames of `path` and plans the copy of timeline samples
    // [start, end) (an end past the audio is held to it). False, with the
    // reason in why(), when the cut has to be re-encoded instead: not a clean
    // Layer III stream, free format, or a delay that does not fit the tag.
    bool Prepare(const std::string& path, int64_t start, int64_t end);
    // The same through `descriptor`, which it takes over: the engine hands
    // it a copy of the descriptor its input was opened with, so the frames
    // copied come from the file that was probed, never from its name again.
    bool Prepare(int descriptor, int64_t start, int64_t end);

    int sampleRate() const { return m_timeline.sampleRate; }
    int channels() const { return m_scan.first ? m_scan.first->channels : 0; }
    // The bit rate of every frame, or 0 when the source varies it.
    int constantBitRate() const;
    const mp3::CopyPlan& plan() const { return m_plan; }

    // Writes `id3Tag`, the tag frame and the planned frames to `output`.
    // Every frame is decoded once before it is written, so that a frame a
    // decoder refuses is never copied into a file reported as complete
    // (Reencode). A set `stop` ends the copy at a frame edge; the file is then
    // finished with what was copied. `progress` gets the share of bytes copied
    // (0..1).
    Result Write(CopyOutputFile& output, const std::vector<uint8_t>& id3Tag,
                 const std::string& encoder, const std::atomic<bool>& stop,
                 const std::function<void(double)>& progress);

    // After Write: the samples the file plays.
    int64_t samplesWritten() const { return m_samplesWritten; }
    const std::string& why() const { return m_why; }

private:
    bool Plan(int64_t start, int64_t end);
    // Feeds the check the frames before the copy that the first copied
    // frames' main data reaches back into.
    bool WarmUp(FrameDecodeCheck& check);
    // Where frame `frame` of the scan starts on the source's timeline.
    double FrameSeconds(size_t frame) const;
    mp3::XingTag TagFor(size_t frames, uint64_t audioBytes, uint16_t musicCrc,
                        const std::vector<uint64_t>& offsets, uint32_t tagFrameBytes,
                        const std::string& encoder) const;

    mp3::FileSource m_source;
    mp3::FrameScan m_scan;
    mp3::Timeline m_timeline;
    mp3::CopyPlan m_plan;
    int64_t m_samplesWritten = 0;
    std::string m_why;
};

// The engine's side of the copy for cut entry `index` of a job whose input is
// open: when the source is an MP3 in its own container and the job asks for
// its bit rate (any, for a variable bit rate source), rate and channels, the
// entry is cut by copying frames and true is returned, whatever its result.
// False leaves the entry untouched for the re-encoding cut.
bool CutByFrameCopy(AVConvert& engine, int index);
