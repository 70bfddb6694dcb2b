#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "InputFile.h"

// The timeline of a file's chosen audio stream: sample 0 is the first sample
// its decoder gives, after the codec's own delay is dropped, and the length
// is the number of samples a full decode gives. Probe, cut and preview all
// count on it.

// Audio a container cannot state to the sample is decoded and counted when it
// is no longer than this; longer files keep the container's stated length.
inline constexpr int64_t kDecodeCountLimitSeconds = 300;

// Length of stream `audioStream` of `format`, in samples at its decoder's
// rate; -1 when it cannot be told, and when the input cannot be read to its
// end (a read error, or junk where audio should be), with the reason in
// `failure` then. A set `stop` (a job's stop request) ends a counting pass
// at once, the length then unknown. Counting passes read the same file a second time, through
// the descriptor `format` reads (`path` only for media opened from memory).
// In order:
// - codecs whose packets tell their own sample counts (PCM, MPEG audio, AAC,
//   AC-3, FLAC, ALAC, Opus) are counted packet by packet through a second
//   reading of the file, without decoding, taking off the delay and padding the
//   container marks; the bit rate of an MP3's first frame says nothing about
//   the rest, and an MP4's stated length leaves the encoder delay out;
// - a stream whose timestamps name single samples (Ogg Vorbis) states it;
// - other audio (Vorbis or Opus in Matroska, WMA) is decoded and counted when
//   the container says it lasts at most kDecodeCountLimitSeconds;
// - else the container's stated length, which may be some milliseconds off.
int64_t AudioLengthSamples(const std::string& path, const AVFormatContext* format, int audioStream,
                           std::string* failure = nullptr, const std::atomic<bool>* stop = nullptr);
int64_t AudioLengthSamples(const std::string& path, const InputFile& input,
                           std::string* failure = nullptr, const std::atomic<bool>* stop = nullptr);

// The same length in microseconds (AV_TIME_BASE), or -1.
int64_t AudioLengthUs(const std::string& path, const InputFile& input,
                      std::string* failure = nullptr);

// True when the packet timestamps of the chosen audio stream name single
// samples, so that a seek can land before a position and the samples up to it
// are told apart by the timestamps. Containers that keep milliseconds
// (Matroska, WebM, ASF) cannot: a cut there counts decoded samples from the
// beginning of the stream instead.
bool TimestampsPlaceSamples(const AVStream* stream);
bool TimestampsPlaceSamples(const InputFile& input);
