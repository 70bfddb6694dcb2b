#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "CarriedTags.h"
#include "EncoderChoice.h"
#include "ErrorSlot.h"
#include "FFmpegPtr.h"
#include "PublishedOutput.h"

class DescriptorIO;
namespace mp3 {
class TagFrameWriter;
}

// The output of a job: one container with one audio stream, its encoder, and
// the FIFO that cuts decoded audio into encoder frames. The container is
// written into a hidden temporary file through its descriptor only, and
// appears under its final name when Publish() succeeds. All state of the
// output lives here and is released by the destructor; an unpublished file
// is deleted. The first failure's cause is kept for the entry's reason.
class OutputFile {
public:
    OutputFile();
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Container for `path` (format guessed from its name), the audio stream
    // and the opened encoder for `settings`, fed with samples in a format
    // chosen for `decoder`. The FIFO and the encoder frame come with it.
    bool SetUp(const std::string& path, const EncoderSettings& settings,
               const AVCodecContext* decoder);

    // Copies the usual tags (title, artist, ...) and the attached picture of
    // an input into the output; only effective before the header is written.
    // A picture that cannot be added is left out.
    void CopyTags(const TagSource& source);

    // Creates the temporary file in the folder of `requested` and writes the
    // header into it.
    bool CreateFile(const std::string& requested);

    // Encodes every whole frame the FIFO holds; with `all`, the remainder too.
    // False when the encoder refuses a frame or a write fails: the file is
    // lost then, so there is no point in encoding on.
    bool EncodeFifo(bool all);
    // The last `samples` queued stay in the FIFO when it is encoded short of
    // all: a crossfade lays the next input over them.
    void HoldBack(int samples) { m_heldBack = std::max(samples, 0); }

    // Flushes the FIFO, drains the encoder and writes the trailer; the
    // container is closed. True when everything reached the file.
    bool Finish();

    // After Finish(): gives the file the first free name built from the
    // requested path; path() is that name. `suffix` reports the counter of
    // the free-name rule.
    bool Publish(int32_t& suffix);

    // Closes the container and deletes the unpublished file.
    void Discard();

    AVCodecContext* encoder() const { return m_encoder.get(); }
    AVAudioFifo* fifo() const { return m_fifo.get(); }
    // The published path; empty until Publish() succeeds.
    const std::string& path() const { return m_file.path(); }
    int frameSamples() const { return m_frameSamples; }
    int64_t samplesSent() const { return m_samplesSent; }
    double SecondsSent() const;
    int64_t packetsWritten() const { return m_packetsWritten; }
    bool headerWritten() const { return m_headerWritten; }

    // The cause of the first failure (English, without the path); empty while
    // nothing failed.
    const std::string& error() const { return m_error.cause(); }
    bool failed() const { return m_error.failed(); }
    // "path: cause", the path being the output file or, for folder causes,
    // its folder.
    std::string FailureReason() const;

private:
    bool SendFrame(AVFrame* frame);
    bool ReceivePackets();
    bool WritePacket(AVPacket* packet);
    bool Fail(const std::string& path, const std::string& cause);
    bool FailWrite(int result);
    bool HoldPacket(AVPacket* packet);
    bool WriteHeldPacket(bool last);
    bool AddPicture(const AVStream* source);
    // MP3 outputs: the tag frame in front of the audio frames is ours, the
    // same as for every other MP3 written, not the muxer's.
    bool WriteTagFrame(bool last);
    void Close();

    AVFormatContext* m_format = nullptr;  // owned; freed by Close()
    AVStream* m_stream = nullptr;         // owned by m_format
    PublishedOutput m_file;
    std::unique_ptr<DescriptorIO> m_io;  // m_format's byte stream
    CodecContextPtr m_encoder;
    AudioFifoPtr m_fifo;
    int m_heldBack = 0;
    FramePtr m_frame;
    PacketPtr m_packet;
    std::string m_requested;
    ErrorSlot m_error;
    // The newest encoded packet, written when the next one arrives or at the
    // end, where it gets the exact end padding.
    PacketPtr m_held;
    // The cover picture, written into the ID3v2 tag right after the header.
    PacketPtr m_picture;
    std::unique_ptr<mp3::TagFrameWriter> m_tag;
    int64_t m_tagAt = -1;
    size_t m_tagBytes = 0;
    int m_frameSamples = 0;
    int64_t m_samplesSent = 0;
    int64_t m_lastDts = AV_NOPTS_VALUE;
    int64_t m_packetsWritten = 0;
    bool m_headerWritten = false;
};
