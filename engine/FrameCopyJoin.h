#pragma once

class AVConvert;

// The lossless join: when the job keeps the files' own settings and every
// checked row is an MP3 in its own container of one MPEG version, sample rate
// and channel count, the rows are rendered into one MP3 by copying their
// frames (encoding only the frames at the seams) and true is returned,
// whatever the result. False leaves the job untouched for the encoding join,
// with the reason in the engine's m_reencodeReason when copying was asked for
// but cannot be done.
bool JoinByFrameCopy(AVConvert& engine);
