/*
 * Converts between wide strings and UTF-8. A two-byte wchar_t is read as UTF-16 and a wider one as
 * UTF-32, chosen at compile time by if constexpr. Each direction decodes and checks one code point
 * at a time, then hands it to a helper that appends the target form to a local buffer. That buffer
 * replaces `out` only after the whole input has passed, so any failure leaves `out` empty.
 */
#include "WideText.h"

#include <cstdint>
#include <type_traits>

namespace plavo {

namespace {

// Expects a code point no greater than 0x10FFFF, which both callers check first. Example: U+00E9
// is in the two-byte range and becomes 0xC3 (0xC0 | 0xE9 >> 6), then 0xA9 (0x80 | 0x29).
void AppendUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool IsHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

bool WideToUtf8(const wchar_t* text, std::string& out) {
    out.clear();
    if (text == nullptr) return false;
    std::string result;
    for (const wchar_t* p = text; *p != 0; ++p) {
        // Going through the unsigned type keeps a signed 32-bit wchar_t from sign-extending, so a
        // negative unit becomes a large value that the 0x10FFFF test rejects.
        char32_t cp = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(*p));
        if constexpr (sizeof(wchar_t) == 2) {
            if (IsHighSurrogate(cp)) {
                // A high surrogate as the last unit reads the terminating zero here, which is no
                // low surrogate, so the string is rejected without reading past its end.
                const char32_t low = static_cast<char16_t>(p[1]);
                if (!IsLowSurrogate(low)) return false;
                // Example: the pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; this
                // ++p and the loop's own ++p together step past both halves.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                ++p;
            } else if (IsLowSurrogate(cp)) {
                return false;
            }
        } else if (IsHighSurrogate(cp) || IsLowSurrogate(cp) || cp > 0x10FFFF) {
            return false;
        }
        AppendUtf8(cp, result);
    }
    out = std::move(result);
    return true;
}

namespace {

void AppendWide(char32_t cp, std::wstring& out) {
    if constexpr (sizeof(wchar_t) == 2) {
        // Example: U+1F600 minus 0x10000 is 0xF600, giving D800 + 0x3D = D83D and DC00 + 0x200 =
        // DE00, the inverse of the pairing in WideToUtf8.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
            return;
        }
    }
    out.push_back(static_cast<wchar_t>(cp));
}

}  // namespace

bool Utf8ToWide(const std::string& text, std::wstring& out) {
    out.clear();
    std::wstring result;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, cp = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, cp = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, cp = lead & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        // The count of bytes left includes the lead byte. With 2 bytes left and a three-byte lead
        // (extra 2), 2 <= 2 means the input ends before all its continuation bytes.
        if (text.size() - i <= static_cast<size_t>(extra)) return false;  // cut short
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Rejects overlong forms such as C0 80, where cp 0 is below the minimum 0x80. Also rejects
        // leads F4 to F7 that pass the mask test but decode past the range, e.g. F4 90 80 80 gives
        // 0x110000.
        if (cp < minimum || cp > 0x10FFFF || IsHighSurrogate(cp) || IsLowSurrogate(cp))
            return false;
        AppendWide(cp, result);
        i += extra + 1;
    }
    out = std::move(result);
    return true;
}

}  // namespace plavo
