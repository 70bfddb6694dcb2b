#pragma once

#include <cstdint>
#include <span>

#include "FormatPreset.h"

// The output format presets the program knows, looked up by id. Ids are
// 90000 + 100 * group + position in the group.
class PresetCatalogue {
public:
    // The row with this id, or nullptr when there is none.
    static const FormatPreset* Find(int32_t id);

    // Every row, in ascending id order.
    static std::span<const FormatPreset> All();
};

// The one preset the program uses.
inline constexpr int32_t kMp3PresetId = 90106;
