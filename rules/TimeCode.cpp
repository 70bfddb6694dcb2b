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

namespace {

// Reads a run of digits at `at`; no value when there is none or it is too long
// to matter (more digits than any int32 millisecond time can carry).
std::optional<int64_t> Digits(const std::string& text, size_t& at) {
    const size_t begin = at;
    int64_t value = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        if (at - begin >= 12) return std::nullopt;
        value = value * 10 + (text[at++] - '0');
    }
    if (at == begin) return std::nullopt;
    return value;
}

}  // namespace

const char* const kTimeCodeForms =
    "a time is written hh:mm:ss, m:ss or ss, each with up to three decimals "
    "(for example 01:02:03.450, 2:30 or 20.5)";

std::optional<int32_t> ParseTimeCodeStrict(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    const std::string body = text.substr(first, text.find_last_not_of(" \t") - first + 1);

    // Up to three ':'-separated fields; every field after the first has
    // exactly two digits and stays below 60.
    int64_t fields[3] = {0, 0, 0};
    int count = 0;
    size_t at = 0;
    for (;;) {
        const size_t begin = at;
        const std::optional<int64_t> value = Digits(body, at);
        if (!value) return std::nullopt;
        if (count > 0 && (at - begin != 2 || *value >= 60)) return std::nullopt;
        fields[count++] = *value;
        if (at < body.size() && body[at] == ':' && count < 3) {
            ++at;
            continue;
        }
        break;
    }
    int64_t fraction = 0;
    if (at < body.size() && body[at] == '.') {
        const size_t begin = ++at;
        const std::optional<int64_t> digits = Digits(body, at);
        const size_t length = at - begin;
        if (!digits || length > 3) return std::nullopt;
        fraction = *digits * (length == 1 ? 100 : length == 2 ? 10 : 1);
    }
    if (at != body.size()) return std::nullopt;

    int64_t seconds = 0;
    for (int i = 0; i < count; ++i) seconds = seconds * 60 + fields[i];
    const int64_t ms = seconds * 1000 + fraction;
    if (ms > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(ms);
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

std::string FormatSecondsAsTimeCode(double seconds) {
    const double ms = std::round(
        std::clamp(seconds, 0.0, double(std::numeric_limits<int32_t>::max()) / 1000.0) * 1000.0);
    return FormatTimeCode(int32_t(ms));
}
