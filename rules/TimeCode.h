#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Time points on screen are "hh:mm:ss.fff" texts over int32 milliseconds. These
// functions are also the only place where the window converts between its
// milliseconds and the units of the engine, the player and the position slider.

std::string FormatTimeCode(int32_t ms);

// The time code of a position in seconds, to the nearest millisecond; a
// negative position reads as 0. For messages that say where in a file
// something happened.
std::string FormatSecondsAsTimeCode(double seconds);

// Never fails: malformed text yields whatever number the field rules give.
int32_t ParseTimeCode(const std::string& text);

// Reads a typed time strictly: hh:mm:ss, m:ss or ss, each optionally followed
// by one to three fraction digits (tenths, hundredths or thousandths), with
// blanks around it allowed. Anything else, or a time beyond the int32
// millisecond range, gives no value.
std::optional<int32_t> ParseTimeCodeStrict(const std::string& text);

// What ParseTimeCodeStrict accepts, as one English sentence for messages.
extern const char* const kTimeCodeForms;

// Clip Time shown for a start and an end point: end - start, or 0 when the
// range is empty or reversed.
int32_t ClipTimeMs(int32_t startMs, int32_t endMs);

// Engine microseconds (AV_TIME_BASE) to milliseconds, in 64-bit arithmetic.
int32_t EngineUsToMs(int64_t us);

// Player seconds to milliseconds, truncated toward zero.
int32_t PlayerSecondsToMs(double seconds);

// Milliseconds to the engine's clip range seconds and to the player's seek seconds.
double MsToEngineSeconds(int32_t ms);
double MsToPlayerSeconds(int32_t ms);

// Media time t with duration D (both ms) to slider units 0..1000.
int MsToSliderUnits(int32_t ms, int32_t durationMs);

// Player fraction 0..1 to slider units (truncated), and slider units back.
int PlayerFractionToSliderUnits(float fraction);
float SliderUnitsToPlayerFraction(int units);
