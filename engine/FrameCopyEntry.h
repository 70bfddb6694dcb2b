#pragma once

class AVConvert;

// The engine's side of the copy for cut entry `index` of a job whose input is
// open: when the source is an MP3 in its own container and the job asks for
// its bit rate (any, for a variable bit rate source), rate and channels, the
// entry is rendered by copying frames (encoding only edges a copy cannot
// place exactly) and true is returned, whatever its result. False leaves the
// entry untouched for the re-encoding cut, with the reason in the engine's
// m_reencodeReason when a copy was possible in principle.
bool CutByFrameCopy(AVConvert& engine, int index);
