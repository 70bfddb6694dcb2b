#pragma once

#include <cstdint>

#include "ByteSource.h"

namespace mp3 {

// Bytes taken by the ID3v2 tags at the very start of the file (several in a
// row happen in the wild), their headers and footers included; 0 when none.
// Never more than the file's size.
uint64_t LeadingId3v2Size(ByteSource& source);

// Where the tags at the end of the file begin (ID3v1, APEv2 and Lyrics3, in
// any order); the file's size when it ends with audio.
uint64_t EndTagsStart(ByteSource& source, uint64_t notBefore);

}  // namespace mp3
