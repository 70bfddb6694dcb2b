#pragma once

#include <cstdint>
#include <string>

#include "EncoderChoice.h"
#include "FFmpegPtr.h"

// The output of a job: one container with one audio stream, its encoder, and
// the FIFO that cuts decoded audio into encoder frames. All state of the
// output lives here and is released by the destructor; a file left open by a
// failed entry is closed (and removed when it holds nothing but a header).
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Container for `path` (format guessed from its name), the audio stream
    // and the opened encoder for `settings`, fed with samples in a format
    // chosen for `decoder`. The FIFO and the encoder frame come with it.
    bool SetUp(const std::string& path, const EncoderSettings& settings,
               const AVCodecContext* decoder);

    // Copies the usual tags (title, artist, ...) of an input into the output;
    // only effective before the header is written.
    void CopyTags(const AVFormatContext* input, const AVStream* inputAudio);

    // Claims a free name built from `requested`, opens the file and writes the
    // header. `suffix` reports the counter of the free-name rule.
    bool CreateFile(const std::string& requested, int32_t& suffix);

    // Encodes every whole frame the FIFO holds; with `all`, the remainder too.
    // False when the encoder refuses a frame. Write errors are recorded in
    // writeFailed() and do not stop the encoding.
    bool EncodeFifo(bool all);

    // Flushes the FIFO, drains the encoder and writes the trailer; the file
    // is closed. True when the trailer was written.
    bool Finish();

    // Closes an unfinished file; removes it when nothing but its header went
    // in, so a failed entry leaves no empty MP3 behind.
    void Abandon();

    // After Finish(): removes the file when no audio packet went into it.
    void RemoveIfEmpty();

    AVCodecContext* encoder() const { return m_encoder.get(); }
    AVAudioFifo* fifo() const { return m_fifo.get(); }
    const std::string& path() const { return m_path; }
    int frameSamples() const { return m_frameSamples; }
    int64_t samplesSent() const { return m_samplesSent; }
    double SecondsSent() const;
    int64_t packetsWritten() const { return m_packetsWritten; }
    bool headerWritten() const { return m_headerWritten; }
    bool writeFailed() const { return m_writeFailed; }
    void ClearWriteFailed() { m_writeFailed = false; }

private:
    bool SendFrame(AVFrame* frame);
    bool ReceivePackets();
    bool WritePacket(AVPacket* packet);
    void Close();

    AVFormatContext* m_format = nullptr;  // owned; freed by Close()
    AVStream* m_stream = nullptr;         // owned by m_format
    CodecContextPtr m_encoder;
    AudioFifoPtr m_fifo;
    FramePtr m_frame;
    PacketPtr m_packet;
    std::string m_path;
    int m_frameSamples = 0;
    int64_t m_samplesSent = 0;
    int64_t m_lastDts = AV_NOPTS_VALUE;
    int64_t m_packetsWritten = 0;
    bool m_headerWritten = false;
    bool m_writeFailed = false;
};
