#pragma once

#include <string>

namespace plavo {

// File names on this system are bytes and need not be UTF-8. The player's
// interface takes wide strings, so a name goes through them losslessly: the
// valid UTF-8 parts become their code points, and every byte that is not part
// of a valid sequence becomes the lone surrogate U+DC80..U+DCFF carrying it
// (no valid UTF-8 text ever yields such a surrogate). The two functions are
// exact inverses.
std::wstring FileNameToWide(const std::string& name);

// False, leaving `out` empty, for a null pointer or for wide text that no
// file name gives (other lone surrogates, values beyond U+10FFFF).
bool WideToFileName(const wchar_t* text, std::string& out);

}  // namespace plavo
