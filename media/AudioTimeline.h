#pragma once

#include <cstdint>
#include <string>

#include "InputFile.h"

// The timeline of a file's chosen audio stream: sample 0 is the first sample
// its decoder gives, after the codec's own delay is dropped, and the length
// is the number of samples a full decode gives. Probe, cut and preview all
// count on it.

// Length of the chosen audio stream of `input` (opened from `path`), in
// samples at its decoder's rate; -1 when it cannot be told. An MP3 is counted
// frame by frame from its headers through a second reading of `path`, with the
// encoder delay and padding of a LAME header taken off, since the bit rate of
// its first frame says nothing about the rest. Other containers tell the
// stream's length themselves.
int64_t AudioLengthSamples(const std::string& path, const InputFile& input);

// The same length in microseconds (AV_TIME_BASE), or -1.
int64_t AudioLengthUs(const std::string& path, const InputFile& input);

// True when the packet timestamps of the chosen audio stream name single
// samples, so that a seek can land before a position and the samples up to it
// are told apart by the timestamps. Containers that keep milliseconds
// (Matroska, WebM, ASF) cannot: a cut there counts decoded samples from the
// beginning of the stream instead.
bool TimestampsPlaceSamples(const InputFile& input);
