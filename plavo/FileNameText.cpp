#include "FileNameText.h"

#include "WideText.h"

namespace plavo {

namespace {

constexpr wchar_t kFirstEscape = 0xDC80;
constexpr wchar_t kLastEscape = 0xDCFF;

bool IsEscapedByte(wchar_t c) {
    return c >= kFirstEscape && c <= kLastEscape;
}

// Bytes of the UTF-8 sequence a lead byte announces (1 for a stray byte,
// which then fails validation on its own if it is not ASCII).
size_t SequenceLength(unsigned char lead) {
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

}  // namespace

std::wstring FileNameToWide(const std::string& name) {
    std::wstring out;
    std::wstring piece;
    size_t i = 0;
    while (i < name.size()) {
        const auto lead = static_cast<unsigned char>(name[i]);
        const size_t length = SequenceLength(lead);
        if (i + length <= name.size() && Utf8ToWide(name.substr(i, length), piece)) {
            out += piece;
            i += length;
        } else {
            out.push_back(wchar_t(0xDC00 + lead));
            ++i;
        }
    }
    return out;
}

bool WideToFileName(const wchar_t* text, std::string& out) {
    out.clear();
    if (text == nullptr) return false;
    std::string result;
    std::string piece;
    const wchar_t* p = text;
    while (*p != 0) {
        if (IsEscapedByte(*p)) {
            result.push_back(static_cast<char>(*p - 0xDC00));
            ++p;
            continue;
        }
        // The run up to the next escaped byte converts as ordinary text.
        const wchar_t* end = p;
        while (*end != 0 && !IsEscapedByte(*end)) ++end;
        if (!WideToUtf8(std::wstring(p, end).c_str(), piece)) return false;
        result += piece;
        p = end;
    }
    out = std::move(result);
    return true;
}

}  // namespace plavo
