#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "PresetCatalogue.h"
#include "SettingField.h"

// The confirmed output choice of this run, as the chosen texts and as the
// numbers derived from them. Only the user-interface thread touches it; the
// joiner copies the audio numbers into the engine before it starts. The window
// keeps those audio numbers between runs; the rest lasts one run.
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

extern OutputSettings g_outputSettings;
