#pragma once

#include <cstdint>
#include <string>

// Output names never replace an existing file: song.mp3 is taken as it is
// when free, else song(0).mp3, song(1).mp3, ... Every candidate is built from
// the requested path; the counter goes before the extension of the file name
// (a dot in a folder name does not count) or at the end when there is none.
// A file name longer than 255 bytes is shortened at the end of its base name,
// at a UTF-8 character boundary, keeping the counter and the extension.
std::string CandidateName(const std::string& requested, int32_t suffix);

// The first candidate that does not exist; `suffix` ends at the counter used
// (-1 for the requested name itself). Checks only, creates nothing.
std::string FindFreeName(const std::string& requested, int32_t& suffix);
