#pragma once

#include <cstdint>
#include <string_view>

class QWidget;

// Turning the texts of the setting lists into numbers.

// "128 kbps" -> 128000 (bit/s, from a decimal number, truncated), "44100 Hz"
// -> 44100; 0 for the empty text, for a text with neither unit and for a
// unit with no number before it. Case-sensitive; "kbps" is looked for first.
int32_t ParseRateText(std::string_view text);

// "1 Channel Mono" -> 1, "2 Channel Stereo" -> 2, "5.1 Channel" -> 6, exactly
// as written; any other text gives `currentCount` back.
int32_t ParseChannelText(std::string_view text, int32_t currentCount);

enum class SizeParse {
    Parsed,   // width and height written
    Empty,    // the empty text: nothing written, nothing shown
    Invalid,  // a side of the "*" is empty, or there is none: nothing written
};

// "320*240" -> width 320, height 240. An invalid text shows the message
// "转化失败!" in a message box owned by `owner` before returning Invalid.
SizeParse ParseSizeText(std::string_view text, int32_t& width, int32_t& height, QWidget* owner);
