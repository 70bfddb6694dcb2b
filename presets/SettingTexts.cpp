#include "SettingTexts.h"

#include <QString>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "MessageBox.h"

namespace {

constexpr double kInt32Max = std::numeric_limits<int32_t>::max();
constexpr double kInt32Min = std::numeric_limits<int32_t>::min();

std::string_view SkipLeadingSpace(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    return text.substr(start);
}

// The leading decimal number of the text, as atof reads it (0 when there is
// none), but independent of the process locale: Qt applications take the
// desktop's locale, whose decimal mark may be a comma.
double LeadingDouble(std::string_view text) {
    text = SkipLeadingSpace(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0.0;
}

// The leading decimal integer, as atoi reads it (0 when there is none), held
// to the int32 range instead of overflowing.
int32_t LeadingInt(std::string_view text) {
    text = SkipLeadingSpace(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        if (value > int64_t{1} << 32) break;  // far beyond int32 either way
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Truncates toward zero; out-of-range values are held to the int32 range and
// a text that reads as not-a-number gives 0 (converting those would be
// undefined).
int32_t TruncateToInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= kInt32Max) return std::numeric_limits<int32_t>::max();
    if (value <= kInt32Min) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

}  // namespace

int32_t ParseRateText(std::string_view text) {
    if (text.empty()) return 0;
    const std::size_t kbps = text.find(" kbps");
    if (kbps != std::string_view::npos) {
        if (kbps == 0) return 0;
        return TruncateToInt32(LeadingDouble(text.substr(0, kbps)) * 1000.0);
    }
    const std::size_t hz = text.find(" Hz");
    if (hz == std::string_view::npos || hz == 0) return 0;
    return LeadingInt(text.substr(0, hz));
}

int32_t ParseChannelText(std::string_view text, int32_t currentCount) {
    if (text == "1 Channel Mono") return 1;
    if (text == "2 Channel Stereo") return 2;
    if (text == "5.1 Channel") return 6;
    return currentCount;
}

SizeParse ParseSizeText(std::string_view text, int32_t& width, int32_t& height, QWidget* owner) {
    if (text.empty()) return SizeParse::Empty;
    const std::size_t star = text.find('*');
    const std::string_view widthText =
        star == std::string_view::npos ? std::string_view() : text.substr(0, star);
    const std::string_view heightText =
        star == std::string_view::npos ? text : text.substr(star + 1);
    if (widthText.empty() || heightText.empty()) {
        platform::ShowMessageBox(owner, QString::fromUtf8("转化失败!"));
        return SizeParse::Invalid;
    }
    width = LeadingInt(widthText);
    height = LeadingInt(heightText);
    return SizeParse::Parsed;
}
