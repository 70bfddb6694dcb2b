#pragma once

#include <cstdint>

#include "InputFile.h"
#include "Mp3ScanCache.h"

// The length in samples of an MP3 file whose frames follow each other cleanly
// under a LAME tag that counts them, from our own frame scan; -1 for any
// other input, whose length the container layer counts. The scan reads the
// file once and is kept in `cache`, so that a cut or a split of the same file
// right after it copies without scanning again; the container layer's count
// reads and allocates packet by packet and costs more than a whole lossless
// cut.
int64_t ScannedMp3Length(const InputFile& input, Mp3ScanCache& cache);
