#pragma once

#include <string>

namespace plavo {

// Converts a null-terminated wide string (UTF-32, or UTF-16 where wchar_t has
// two bytes) to UTF-8. Returns false, leaving `out` empty, for a null pointer
// or a string holding no valid code point sequence (unpaired surrogates, values
// beyond U+10FFFF).
bool WideToUtf8(const wchar_t* text, std::string& out);

// The reverse, for callers holding UTF-8 paths. False, leaving `out` empty, on
// malformed UTF-8 (bad lead or continuation bytes, overlong forms, surrogates).
bool Utf8ToWide(const std::string& text, std::wstring& out);

}  // namespace plavo
