#pragma once

// Setting lists that catalogue rows share and that the "Setting" dialog puts
// back into its lists when the user picks another encoder.
namespace preset_lists {

// Resolutions.
inline constexpr const char* kR9[] = {"128*96",  "176*144", "320*240", "352*240", "352*288",
                                      "640*480", "720*480", "704*576", "720*576"};
inline constexpr const char* kRes3gp[] = {"176*144", "220*176", "320*240", "480*320"};
inline constexpr const char* kResTv[] = {"640*480", "720*480", "720*576"};

// Audio bit rates.
inline constexpr const char* kA7[] = {"64 kbps",  "96 kbps",  "128 kbps", "160 kbps",
                                      "192 kbps", "256 kbps", "320 kbps"};
inline constexpr const char* kAbAmr[] = {"4.75 kbps", "5.15 kbps", "5.9 kbps",  "6.7 kbps",
                                         "7.4 kbps",  "7.95 kbps", "10.2 kbps", "12.2 kbps"};

// Sample rates.
inline constexpr const char* kSrGeneral[] = {"44100 Hz", "48000 Hz", "22050 Hz", "32000 Hz"};
inline constexpr const char* kSr8k[] = {"8000 Hz"};

// Channels.
inline constexpr const char* kC2[] = {"1 Channel Mono", "2 Channel Stereo"};
inline constexpr const char* kC3[] = {"1 Channel Mono", "2 Channel Stereo", "5.1 Channel"};
inline constexpr const char* kCMono[] = {"1 Channel Mono"};
inline constexpr const char* kCStereo[] = {"2 Channel Stereo"};

}  // namespace preset_lists
