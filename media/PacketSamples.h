#pragma once

#include <cstdint>

#include "FFmpegPtr.h"

// How many samples the decoder makes of one packet of `stream`, told from
// the packet's own bytes where a container's figures can differ from what is
// decoded; -1 when they cannot be told without decoding (the caller then
// asks FFmpeg or the packet's duration).
// - Opus: the packet's table of contents. An MP4's last packet carries a
//   duration cut to the end of the audio, but decodes whole (the container's
//   end trim is not applied by the decoder), and an Ogg end trim is given
//   once as side data, not also in the duration.
// - ALAC: a short last frame states its own sample count; a CAF file gives
//   every packet the full frame length.
// - AMR: comfort noise and "no data" frames decode to nothing.
// - MPEG audio: bytes that do not start with a frame header (junk before a
//   frame, a tag at the end of the file) decode to nothing, and the frame
//   after junk is lost with it.
int64_t PacketSamples(const AVCodecParameters* codec, const AVPacket* packet);
