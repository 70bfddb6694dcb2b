#pragma once

// Control, timer and resource numbers of the main window.
namespace kelvaro {

inline constexpr int kTab = 1160;
inline constexpr int kHowToLink = 1180;
inline constexpr int kAdd = 1000;
inline constexpr int kRemove = 1092;
inline constexpr int kHowToButton = 1098;
inline constexpr int kSettings = 1115;
inline constexpr int kConvert = 1004;
inline constexpr int kMerge = 1099;
inline constexpr int kJoinList = 1114;
inline constexpr int kSlider = 1140;
inline constexpr int kStartLabel = 1018;
inline constexpr int kStartEdit = 1187;
inline constexpr int kEndLabel = 1019;
inline constexpr int kEndEdit = 1188;
inline constexpr int kClipLabel = 1157;
inline constexpr int kClipTime = 1025;
inline constexpr int kHint = 1189;
inline constexpr int kPreviewGroup = 1172;
inline constexpr int kPlay = 1003;
inline constexpr int kStop = 1135;
inline constexpr int kStartPoint = 1154;
inline constexpr int kEndPoint = 1149;
inline constexpr int kPlaySelection = 1177;
inline constexpr int kPosition = 1155;
inline constexpr int kDuration = 1022;
inline constexpr int kOutputLabel = 1156;
inline constexpr int kOutputFolder = 1077;
inline constexpr int kBrowse = 1076;
inline constexpr int kFindTarget = 1005;
inline constexpr int kOutputFormat = 1105;
inline constexpr int kHidden1095 = 1095;
inline constexpr int kFileInfo = 1102;
// The name of the file loaded in the cutter.
inline constexpr int kLoadedFile = 1190;
// Each tab's output choice, above its Convert or Merge (the splitter's in the
// same place).
inline constexpr int kCutterChoice = 1191;
inline constexpr int kJoinerChoice = 1192;
// The cutter's fades, under the time boxes.
inline constexpr int kFadeInLabel = 1193;
inline constexpr int kFadeInEdit = 1194;
inline constexpr int kFadeOutLabel = 1195;
inline constexpr int kFadeOutEdit = 1196;
inline constexpr int kFadeCurve = 1197;
inline constexpr int kClickGuard = 1198;
// The joiner's crossfade, under the list.
inline constexpr int kCrossfadeLabel = 1199;
inline constexpr int kCrossfadeEdit = 1200;
inline constexpr int kCrossfadeNote = 1201;
inline constexpr int kSplitterChoice = 1202;
// Their top-left corner in the layout, in dialog units.
inline constexpr int kOutputChoiceLeft = 304;
inline constexpr int kOutputChoiceTop = 108;

// Dialog units between the waveform's bottom and the time boxes under it.
inline constexpr int kWaveformGapUnits = 6;

// The position slider's range: 0..1000 over the loaded file.
inline constexpr int kSliderUnits = 1000;

inline constexpr int kCutMonitorIntervalMs = 500;
inline constexpr int kJoinMonitorIntervalMs = 300;

inline constexpr int kIconId = 266;
inline constexpr int kHandCursorId = 262;

inline constexpr const char* kOutputFormatText = "MP3-MPEG Layer-3 Audio(*.mp3)";
inline constexpr const char* kZeroTimeCode = "00:00:00.000";
inline constexpr const char* kZeroSeconds = "0.000";

}  // namespace kelvaro
