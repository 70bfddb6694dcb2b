#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "InputFile.h"

// The timeline of a file's chosen audio stream: sample 0 is the first sample
// its decoder gives, after the codec's own delay is dropped, and the length
// is the number of samples a full decode gives. Probe, cut and preview all
// count on it.

// Audio a container cannot state to the sample is decoded and counted when it
// is no longer than this; longer files keep the container's stated length.
inline constexpr int64_t kDecodeCountLimitSeconds = 300;

// Where a stream's packet timestamps run ahead of its decoded samples: from
// `timestamp` on (in the stream's time base) they count `samples` more than a
// decoder gives. Bytes between the frames of an MP3 that are no frame form a
// packet that decodes to nothing (and takes the frame it runs into with it),
// yet its timestamp counts a frame. Steps in order of time, each with the
// whole drift up to it.
struct DriftStep {
    int64_t timestamp = 0;
    int64_t samples = 0;
};
using TimestampDrift = std::vector<DriftStep>;

// The drift of a frame at `timestamp`: what to take off its position.
int64_t DriftAt(const TimestampDrift& drift, int64_t timestamp);

// Length of stream `audioStream` of `format`, in samples at its decoder's
// rate; -1 when it cannot be told, and when the input cannot be read to its
// end (a read error, or junk where audio should be), with the reason in
// `failure` then. A set `stop` (a job's stop request) ends a counting pass
// at once, the length then unknown. `drift`, when given, gets the drift of
// the timestamps that a packet-counting pass finds (see TimestampDrift).
// Counting passes read the same file a second time, through
// the descriptor `format` reads (`path` only for media opened from memory).
// In order:
// - codecs whose packets tell their own sample counts (PCM, ADPCM, MPEG
//   audio, AAC, AC-3, FLAC, ALAC, Opus, AMR) are counted packet by packet
//   through a second reading of the file, without decoding, from the
//   packets' own bytes where those can differ from the container's figures
//   (see PacketSamples), taking off the delay and padding the decoder drops;
//   the bit rate of an MP3's first frame says nothing about the rest, an
//   MP4's stated length leaves the encoder delay out, and a raw AMR file or
//   an ADPCM WAV states only an estimate;
// - a stream whose timestamps name single samples (Ogg Vorbis) states it,
//   from its first decoded sample on;
// - other audio (Vorbis in Matroska, WMA) is decoded and counted when
//   the container says it lasts at most kDecodeCountLimitSeconds;
// - else the container's stated length, which may be some milliseconds off.
int64_t AudioLengthSamples(const std::string& path, const AVFormatContext* format, int audioStream,
                           std::string* failure = nullptr, const std::atomic<bool>* stop = nullptr,
                           TimestampDrift* drift = nullptr);
int64_t AudioLengthSamples(const std::string& path, const InputFile& input,
                           std::string* failure = nullptr, const std::atomic<bool>* stop = nullptr,
                           TimestampDrift* drift = nullptr);

// The same length in microseconds (AV_TIME_BASE), or -1.
int64_t AudioLengthUs(const std::string& path, const InputFile& input,
                      std::string* failure = nullptr);

// The timestamp (in the audio stream's time base) of sample 0: the first
// sample a decoder gives from the stream's start, found by decoding its first
// packets in a second reading of the file. Positions after a seek are counted
// from it, not from the stream's stated start, which lies before it when the
// first packets decode to nothing (an Ogg stream whose first granule is not
// 0). AV_NOPTS_VALUE when nothing decodes.
int64_t FirstSampleTimestamp(const std::string& path, const AVFormatContext* format);

// How many samples sample 0 lies after the stream's stated start (0 when
// they agree or cannot be told).
int64_t FirstSampleLead(const std::string& path, const AVFormatContext* format, int audioStream);

// True when the packet timestamps of the chosen audio stream name single
// samples, so that a seek can land before a position and the samples up to it
// are told apart by the timestamps. Containers that keep milliseconds
// (Matroska, WebM, ASF) cannot: a cut there counts decoded samples from the
// beginning of the stream instead.
bool TimestampsPlaceSamples(const AVStream* stream);
bool TimestampsPlaceSamples(const InputFile& input);

// True when a seek by timestamp lands where the timestamps say, so that a cut
// can seek near its start: the timestamps name single samples, and they are
// not worked out from a byte rate that may not be the real one (ADPCM in WAV,
// W64, AIFF or AU, or PCM whose header states another byte rate than its
// block size gives). Elsewhere a cut seeks by block (SeekToBlockBefore), or
// decodes from the beginning and counts.
bool SeeksLandOnSamples(const InputFile& input);
// The same for stream `streamIndex` of a container a caller opened itself
// (the preview player's).
bool SeeksLandOnSamples(const AVFormatContext* format, int streamIndex);

// In a container that stores whole blocks of a fixed number of samples back
// to back after its header (PCM or ADPCM in WAV, W64, AIFF or AU), seeks
// `input` to the start of the block that holds `sample`, by the block size
// and the samples per block, never by the stated byte rate. Returns the
// block's first sample, or -1 when the input is not such or the seek failed
// (the input is then at the beginning of its audio). `path` as for
// AudioLengthSamples.
int64_t SeekToBlockBefore(const std::string& path, InputFile& input, int64_t sample);
int64_t SeekToBlockBefore(const std::string& path, AVFormatContext* format, int streamIndex,
                          int64_t sample);
