#pragma once

#include <cstdint>
#include <vector>

#include "Mp3Render.h"

class AVConvert;
class CopyOutputFile;

// The engine's side of the copy for cut entry `index` of a job whose input is
// open: when the source is an MP3 in its own container and the job asks for
// its bit rate (any, for a variable bit rate source), rate and channels, the
// entry is rendered by copying frames (encoding only edges a copy cannot
// place exactly) and true is returned, whatever its result. False leaves the
// entry untouched for the re-encoding cut, with the reason in the engine's
// m_reencodeReason when a copy was possible in principle.
bool CutByFrameCopy(AVConvert& engine, int index);

// Writes a prepared render into `output` for the engine's running job (a cut
// or a join): its progress goes into the job's clock and percentage, its
// copied and encoded frames into the job's counts.
Mp3Render::Result WriteRenderForJob(AVConvert& engine, Mp3Render& render, CopyOutputFile& output,
                                    const std::vector<uint8_t>& id3Tag);
