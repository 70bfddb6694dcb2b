#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "PresetCatalogue.h"
#include "SettingField.h"

// One owner's confirmed output choice, as the chosen texts and as the numbers
// derived from them. The window holds one for the cutter and one for the
// joiner, each edited by the Setting dialog and copied into its own jobs; it
// keeps the audio numbers between runs, the rest lasts one run.
struct OutputSettings {
    int32_t presetId = kMp3PresetId;
    int32_t confirmedPresetId = 0;  // the preset of the last OK; 0 before any
    int32_t audioBitRate = 128000;  // bit/s
    int32_t sampleRate = 44100;     // Hz
    int32_t channels = 2;
    int32_t videoBitRate = 0;  // bit/s
    int32_t videoWidth = 0;
    int32_t videoHeight = 0;
    std::string frameRateText;
    std::string videoEncoder;
    std::string audioEncoder = "MP3";
    bool audioOnly = false;  // recomputed each time the settings dialog opens
    bool pspTarget = false;  // likewise
    // The eight texts of the last OK, restored when the same preset is shown again.
    std::array<std::string, kSettingFieldCount> rememberedTexts;

    bool operator==(const OutputSettings&) const = default;
};
