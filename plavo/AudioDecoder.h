#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FFmpegPtr.h"

namespace plavo {

struct SourceInfo {
    int sampleRate = 0;
    int channels = 0;
    bool hasVideo = false;
    double durationSeconds = 0.0;  // of the decoded audio; 0 when it cannot be told
};

enum class DecodeStatus { Audio, EndOfFile };

// Reads the default audio stream of a file and hands it out as interleaved float
// frames at a chosen rate and channel count, each piece with its position counted
// in output frames from the first sample the decoder gives, the timeline the
// probe and the cut use. Used by one thread only.
class AudioDecoder {
public:
    AudioDecoder() = default;
    ~AudioDecoder() { av_channel_layout_uninit(&m_resamplerInLayout); }
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    // False, with the reason in Error(), when the file cannot be opened or
    // holds no decodable audio. `knownLengthUs` > 0 is the audio's length as
    // a probe measured it; else it is measured here, which reads the file.
    bool Open(const std::string& utf8Path, int64_t knownLengthUs = 0);
    const std::string& Error() const { return m_error; }
    const SourceInfo& Info() const { return m_info; }

    void SetOutputFormat(int sampleRate, int channels);

    // Next piece of audio: `samples` receives `frames` frames starting at file
    // position `position`. Audio before the last seek target is dropped here.
    DecodeStatus Decode(std::vector<float>& samples, int& frames, int64_t& position);

    // Continues at `targetFrame` (output frames from the start).
    void Seek(int64_t targetFrame);

private:
    // The next decoded frame into m_frame; false once the stream has ended.
    bool NextFrame();
    bool ConfigureResampler(const AVFrame& frame);
    int ConvertFrame(const AVFrame* frame, std::vector<float>& samples);
    bool TakeConverted(int converted, std::vector<float>& samples, int& frames, int64_t& position);
    // Drops what the decoder and the resampler hold from before a seek.
    void ResetAfterSeek(int64_t targetFrame);

    std::string m_path;
    InputFormatPtr m_format;
    CodecContextPtr m_codec;
    FramePtr m_frame;
    PacketPtr m_packet;
    ResamplerPtr m_resampler;
    AVChannelLayout m_resamplerInLayout{};
    int m_resamplerInRate = 0;
    int m_resamplerInFormat = -1;

    SourceInfo m_info;
    std::string m_error;
    int m_streamIndex = -1;
    // Timestamps after a seek name single samples; where they do not (a
    // WAV whose header states another byte rate than its blocks have), a
    // seek goes to the block that holds the target and counts from there.
    bool m_seeksLandOnSamples = true;
    int64_t m_startPts = 0;  // timestamp of position 0: the first decoded sample
    int m_outRate = 0;
    int m_outChannels = 0;

    bool m_framePending = false;      // m_frame holds the first frame, read by Open
    bool m_draining = false;          // the demuxer has ended; the decoder is being flushed
    bool m_resamplerFlushed = false;  // the resampler's tail has been taken too
    bool m_positionKnown = false;     // m_nextFrame is set since the last seek
    int64_t m_nextFrame = 0;          // file position of the next converted frame
    int64_t m_skipUntil = 0;          // frames before this position are dropped
};

}  // namespace plavo
