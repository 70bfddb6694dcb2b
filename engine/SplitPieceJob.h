#pragma once

#include <cstddef>
#include <string>

#include "Jobs.h"
#include "SplitPlan.h"

// The cut job of piece `index` of `plan` over `source` into `folder`: its
// range (the last piece to the very end of the audio, whatever the probe's
// length said), its file name and its tags. The window's splitter and
// `zorvani-cli split` both make their pieces this way.
CutJob SplitPieceJob(const SplitPlan& plan, size_t index, const std::string& source,
                     const std::string& folder);
