#pragma once

// Numbers of the drawn resources. The windows ask for pictures by these
// numbers; the sizes are fixed because the dialogs are laid out around them.
namespace res {

constexpr int kBitmapAdd = 178;              // 118 x 52
constexpr int kBitmapConvert = 186;          // 80 x 80
constexpr int kBitmapRemove = 188;           // 114 x 48
constexpr int kBitmapHidden = 191;           // 50 x 50
constexpr int kBitmapBrowse = 199;           // 82 x 31
constexpr int kBitmapFindTarget = 204;       // 95 x 32
constexpr int kBitmapHowTo = 254;            // 108 x 53
constexpr int kCursorHand = 262;             // 32 x 32
constexpr int kIconWindow = 266;             // 48 x 48
constexpr int kBitmapHeaderCheck = 292;      // 48 x 16, three 16 x 16 images, magenta transparent
constexpr int kBitmapMerge = 295;            // 80 x 80
constexpr int kBitmapPlayDisabled = 301;     // 35 x 33
constexpr int kBitmapPlayReady = 302;        // 36 x 34
constexpr int kBitmapStopDisabled = 303;     // 34 x 33
constexpr int kBitmapStopReady = 304;        // 33 x 32
constexpr int kBitmapChannelNormal = 306;    // 520 x 176
constexpr int kBitmapChannelSelected = 307;  // 520 x 176
constexpr int kBitmapThumb = 308;            // 3 x 173
constexpr int kBitmapPlaying = 310;          // 34 x 32
constexpr int kBitmapStartPoint = 320;       // 36 x 34
constexpr int kBitmapEndPoint = 321;         // 35 x 33
constexpr int kBitmapPlaySelection = 325;    // 40 x 35
constexpr int kBitmapSetting = 326;          // 116 x 38

// The main window's background; button pictures are drawn against it so that
// their soft edges blend into the window.
constexpr unsigned kWindowBackgroundRgb = 0xBBDEFB;  // RGB(187, 222, 251)

}  // namespace res
