#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "AudioTimeline.h"
#include "InputFile.h"
#include "OutputFile.h"
#include "SampleConverter.h"

// How the reading of one input ended.
enum class PumpEnd { EndOfInput, LimitReached, Stopped, Failed };

// One input's audio on its way into the output: read, decode, drop what lies
// before the start, convert, queue in the FIFO and encode whole frames.
struct AudioPump {
    AudioPump(InputFile& in, OutputFile& out, SampleConverter& conv, const std::atomic<bool>& stop)
        : input(in), output(out), converter(conv), stopRequested(stop) {}

    InputFile& input;
    OutputFile& output;
    SampleConverter& converter;
    const std::atomic<bool>& stopRequested;
    // Input samples (at the input's rate, counted from the stream's first
    // sample) that are dropped: the part before a cut's start point.
    int64_t skipSamples = 0;
    // The input was sought before the start point: the first decoded frame's
    // timestamp tells where the reading resumed. Otherwise the stream is read
    // from its beginning and the first decoded sample is sample 0. Either way
    // the samples after the first frame are counted, not read off timestamps.
    bool sought = false;
    // The timestamp of the stream's sample 0 (see FirstSampleTimestamp), from
    // which a sought frame's position is counted; unset: the stream's stated
    // start.
    int64_t origin = AV_NOPTS_VALUE;
    // The sample the seek landed on, where the seek itself tells it (a seek
    // by block); < 0: told by the first decoded frame's timestamp.
    int64_t soughtTo = -1;
    // Where the timestamps run ahead of the decoded samples (see
    // TimestampDrift); a sought frame's position is taken back by it.
    const TimestampDrift* drift = nullptr;
    // Output samples this input may add at most (< 0: all of it).
    int64_t outputLimit = -1;
    // Called after every packet handed to the decoder.
    std::function<void()> afterDecode;

    // Runs until the end of the input, the limit, a stop request or a
    // failure. At the end of the input the decoder and the resampler are
    // flushed into the FIFO too. A failure of the input itself (a read error,
    // junk where audio should be, a decoder that cannot go on) is Failed with
    // its reason in `input.error`; a damaged frame the decoder conceals is not.
    PumpEnd Run();

    int64_t samplesQueued() const { return m_queued; }
    // True once the decoder gave any audio, kept or dropped.
    bool decodedAny() const { return m_placed; }

private:
    bool Receive();
    bool DecoderFailed(int result);
    bool Queue(const AVFrame* frame);
    int64_t Room() const { return outputLimit < 0 ? -1 : outputLimit - m_queued; }
    bool Full() const { return outputLimit >= 0 && m_queued >= outputLimit; }

    FramePtr m_frame;
    int64_t m_queued = 0;
    int64_t m_nextPosition = 0;
    bool m_placed = false;  // m_nextPosition is known
};
