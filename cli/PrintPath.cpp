/*
 * Makes any byte string printable on a terminal. Backslash, newline, carriage return and tab get
 * C-style escapes, and other control bytes become \xHH. Well-formed UTF-8 passes through unless
 * its code point is a C1 control or a direction mark, embedding, override or isolate; those are
 * escaped byte by byte. Bytes that start no valid sequence are escaped in 0x80..0x9F and kept
 * above. Escaping the backslash keeps every escape distinct from a literal backslash in a name.
 */
#include "PrintPath.h"

#include <cstdint>
#include <cstdio>

namespace cli {
namespace {

void AppendEscaped(std::string& out, unsigned char byte) {
    char escaped[5];
    // Five bytes hold \xHH plus the terminator. Hex is uppercase, so 0x1B gives \x1B.
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    out += escaped;
}

// The length of the well-formed UTF-8 sequence at `at` and its code point, or
// 0 when the bytes there are not one.
size_t Utf8Sequence(const std::string& text, size_t at, uint32_t& codePoint) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t length = 0;
    uint32_t minimum = 0;
    // Leads 0xC0 and 0xC1 are left out because they can only start overlong forms; past 0xF4 no
    // sequence stays within 0x10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        minimum = 0x80;
        codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        minimum = 0x800;
        codePoint = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        minimum = 0x10000;
        codePoint = lead & 0x07u;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is not one.
    if (at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0u) != 0x80u) return 0;
        // Each continuation byte adds six bits. For example, C3 A9 gives (0x03<<6)|0x29 = 0xE9.
        codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // The minimum rejects overlong forms such as E0 80 80.
    if (codePoint < minimum || codePoint > 0x10FFFF || surrogate) return 0;
    return length;
}

// Characters that act on the terminal or on the order of the text around
// them instead of showing.
bool IsHiddenControl(uint32_t codePoint) {
    return (codePoint >= 0x80 && codePoint <= 0x9F) || codePoint == 0x200E || codePoint == 0x200F ||
           (codePoint >= 0x202A && codePoint <= 0x202E) ||
           (codePoint >= 0x2066 && codePoint <= 0x2069);
}

}  // namespace

std::string PrintablePath(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        switch (byte) {
            case '\\':
                out += "\\\\";
                ++at;
                continue;
            case '\n':
                out += "\\n";
                ++at;
                continue;
            case '\r':
                out += "\\r";
                ++at;
                continue;
            case '\t':
                out += "\\t";
                ++at;
                continue;
            default:
                break;
        }
        // Remaining C0 controls and DEL, such as ESC, are escaped so they cannot act on the
        // terminal.
        if (byte < 0x20 || byte == 0x7F) {
            AppendEscaped(out, byte);
            ++at;
            continue;
        }
        if (byte < 0x80) {
            out.push_back(char(byte));
            ++at;
            continue;
        }
        uint32_t codePoint = 0;
        const size_t length = Utf8Sequence(text, at, codePoint);
        if (length == 0) {
            // A byte outside UTF-8: a C1 control as it is, other bytes (Latin-1
            // letters) stay readable as they are.
            if (byte <= 0x9F)
                AppendEscaped(out, byte);
            else
                out.push_back(char(byte));
            ++at;
            continue;
        }
        for (size_t i = 0; i < length; ++i) {
            const auto part = static_cast<unsigned char>(text[at + i]);
            // U+202E, for example, shows as three \xHH escapes.
            if (IsHiddenControl(codePoint))
                AppendEscaped(out, part);
            else
                out.push_back(char(part));
        }
        at += length;
    }
    return out;
}

}  // namespace cli
