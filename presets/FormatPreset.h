#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "SettingField.h"

// The items of one setting list, in display order (UTF-8 texts).
using TextList = std::span<const char* const>;

// One row of the preset catalogue; immutable, built into the program.
struct FormatPreset {
    int32_t id = 0;
    const char* displayName = "";
    bool audioOnly = false;  // no video: the four video lists are empty
    bool pspTarget = false;  // one of the PSP presets
    std::array<TextList, kSettingFieldCount> lists{};
    // The text each list starts on; "" for the video fields of an audio-only row.
    std::array<const char*, kSettingFieldCount> defaults{};

    TextList List(SettingField field) const { return lists[FieldIndex(field)]; }
    const char* Default(SettingField field) const { return defaults[FieldIndex(field)]; }
};
