#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// The seconds the fade and crossfade boxes take: a number with up to three
// decimals ("2", "1.5", ".25", "0.125"), a leading minus kept so that a
// negative value can be refused with its reason rather than as garbage.

// Milliseconds of `text` (blanks around it allowed); none when it is not such
// a number or has more than nine digits before the point.
std::optional<int64_t> ParseSecondsMs(const QString& text);

// `ms` as the boxes show it: seconds with three decimals ("2.500").
QString FormatSecondsMs(int64_t ms);

// The accepted forms, for messages and tool tips.
inline constexpr const char* kSecondsForms =
    "seconds are written as a number with up to three decimals (for example 2, 1.5 or 0.25)";
