#pragma once

#include "DialogTemplate.h"

// Control ids of the "Setting" dialog (template 167).
namespace settings_ids {
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kResolution = 1063;
inline constexpr int kVideoEncoder = 1064;
inline constexpr int kFrameRate = 1065;
inline constexpr int kVideoBitRate = 1066;
inline constexpr int kSampleRate = 1067;
inline constexpr int kChannels = 1068;
inline constexpr int kAudioEncoder = 1069;
inline constexpr int kAudioBitRate = 1070;
inline constexpr int kDefault = 1072;
inline constexpr int kPresetName = 1134;
}  // namespace settings_ids

// The layout of the "Setting" dialog in dialog units.
const platform::DialogSpec& SettingsDialogTemplate();
