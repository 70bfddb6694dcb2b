#pragma once

#include <cstdint>
#include <vector>

#include "GainEnvelope.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/mem.h>
#include <libavutil/samplefmt.h>
}

// Fades and crossfades on samples in an encoder's own format (planar or
// packed, integer or float), on their way into the encoder's FIFO; the same
// envelope as the renderer's and the player's.

// Multiplies `count` samples per channel, the first being sample `position`
// of a piece `length` samples long, by the piece's envelope.
void ShapeSamples(uint8_t* const* planes, AVSampleFormat format, int channels, int count,
                  const Fades& fades, int64_t length, int64_t position);

// Interleaved float copies of samples [from, from + count) of a block.
std::vector<float> SamplesAsFloat(uint8_t* const* planes, AVSampleFormat format, int channels,
                                  int from, int count);

// Adds `tail` (interleaved floats, faded out over its own length `fadeLength`
// from `tailPosition` on) to `count` samples that fade in over `fadeLength`,
// the first being sample `position` of the fade in. Samples past the tail are
// left as they are.
void MixCrossfade(uint8_t* const* planes, AVSampleFormat format, int channels, int count,
                  int64_t position, const std::vector<float>& tail, int64_t fadeLength);

// Takes the last `count` samples (all, when it holds fewer) out of `fifo`,
// as interleaved floats; the samples before them stay. Empty on failure.
std::vector<float> TakeFifoTail(AVAudioFifo* fifo, AVSampleFormat format, int channels, int count);

// Appends interleaved floats to `fifo` in its format.
bool AppendFloats(AVAudioFifo* fifo, AVSampleFormat format, int channels,
                  const std::vector<float>& samples);
