#pragma once

#include <cstdint>

#include "FFmpegPtr.h"

// The samples an encoder adds after the end of the audio (to fill its last
// frame) must be told to the decoder exactly, or a clip plays up to a frame
// longer than it was cut. The MP3 muxer writes the LAME header's padding from
// the skip-samples side data of the last packet it gets; the encoder's own
// guess there is wrong for some lengths, but the output knows how many
// samples it sent and how many frames came out.

// Sets on `last`, the final packet of an encoder whose every packet holds
// `frameSamples` samples, the skip-samples side data that marks everything
// after the `samplesSent` samples of audio as padding: the packets' samples
// minus the encoder's `initialPadding` (its delay) minus the audio. False when
// the figures do not fit together, leaving the packet as it was.
bool MarkEndPadding(AVPacket* last, int64_t packets, int frameSamples, int initialPadding,
                    int64_t samplesSent);
