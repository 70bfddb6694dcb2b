#include "TimeCode.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// The C library's atoi rule (leading blanks, optional sign, digits up to the
// first other character, 0 without digits), without its undefined behaviour
// on overflow: large values saturate like strtol and then keep the low 32 bits.
int32_t LeadingNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        if (value < std::numeric_limits<int64_t>::max() / 10 - 10)
            value = value * 10 + (text[i] - '0');
    }
    if (negative) value = -value;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t WrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

}  // namespace

std::string FormatTimeCode(int32_t ms) {
    const int32_t fraction = ms % 1000;
    const int32_t hours = (ms / 1000) / 3600;
    const int32_t rest = ms / 1000 - hours * 3600;
    // Hours, minutes and seconds take at least two digits (hours may take more),
    // milliseconds exactly three.
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", int(hours), int(rest / 60),
                  int(rest % 60), int(fraction));
    return text;
}

int32_t ParseTimeCode(const std::string& text) {
    const size_t firstColon = text.find(':');
    const int32_t hours =
        firstColon == std::string::npos ? 0 : LeadingNumber(text.substr(0, firstColon));

    // Minutes are read from the few characters after the first colon; this is
    // only right for two-digit hours, which is what the window always writes.
    int32_t minutes = 0;
    const std::string head =
        firstColon == std::string::npos ? text.substr(0, 2) : text.substr(0, firstColon + 3);
    const size_t headColon = head.rfind(':');
    if (headColon != std::string::npos && headColon != 0) {
        minutes = LeadingNumber(head.substr(head.size() - std::min(headColon, head.size())));
    }

    const size_t lastColon = text.rfind(':');
    const int32_t seconds =
        LeadingNumber(lastColon == std::string::npos ? text : text.substr(lastColon + 1));

    const size_t dot = text.find('.');
    const int32_t millis = LeadingNumber(dot == std::string::npos ? text : text.substr(dot + 1));

    const int32_t totalSeconds =
        WrapAdd(WrapAdd(WrapMul(hours, 3600), WrapMul(minutes, 60)), seconds);
    return WrapAdd(WrapMul(totalSeconds, 1000), millis);
}

int32_t ClipTimeMs(int32_t startMs, int32_t endMs) {
    return endMs > startMs ? endMs - startMs : 0;
}

int32_t EngineUsToMs(int64_t us) {
    return static_cast<int32_t>(us / 1000);
}

int32_t PlayerSecondsToMs(double seconds) {
    const double ms = seconds * 1000.0;
    // A position the player cannot know (NaN) or one beyond int32 has no
    // meaningful millisecond value; keep the conversion defined.
    if (!std::isfinite(ms)) return 0;
    if (ms >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (ms <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(ms);
}

double MsToEngineSeconds(int32_t ms) {
    return ms / 1000.0;
}

double MsToPlayerSeconds(int32_t ms) {
    return ms / 1000.0;
}

int MsToSliderUnits(int32_t ms, int32_t durationMs) {
    if (durationMs <= 0) return 0;
    const int64_t units = (static_cast<int64_t>(ms) * 1000) / durationMs;
    return static_cast<int>(std::clamp<int64_t>(units, 0, 1000));
}

int PlayerFractionToSliderUnits(float fraction) {
    const double units = fraction * 1000.0;
    if (!std::isfinite(units)) return 0;
    return static_cast<int>(std::clamp(units, -2147483648.0, 2147483647.0));
}

float SliderUnitsToPlayerFraction(int units) {
    return static_cast<float>(units / 1000.0);
}
