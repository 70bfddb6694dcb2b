#pragma once

#include <cstddef>

// The eight setting lists of a format preset, in the order the settings dialog
// refills them.
enum class SettingField {
    Resolution,    // "320*240"
    FrameRate,     // "29.97 fps"
    VideoBitRate,  // "1000 kbps"
    VideoEncoder,  // "MPEG4"
    SampleRate,    // "44100 Hz"
    AudioBitRate,  // "128 kbps"
    Channels,      // "2 Channel Stereo"
    AudioEncoder,  // "MP3"
};

inline constexpr std::size_t kSettingFieldCount = 8;

inline constexpr std::size_t FieldIndex(SettingField field) {
    return static_cast<std::size_t>(field);
}

inline constexpr SettingField kAllSettingFields[kSettingFieldCount] = {
    SettingField::Resolution,   SettingField::FrameRate,    SettingField::VideoBitRate,
    SettingField::VideoEncoder, SettingField::SampleRate,   SettingField::AudioBitRate,
    SettingField::Channels,     SettingField::AudioEncoder,
};
