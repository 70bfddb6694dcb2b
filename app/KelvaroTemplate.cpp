/*
 * Describes the main window's layout as data: a caption, a font, a size and one ControlSpec per
 * control, each with its id, kind, text, position and size in dialog units, visibility, enabled
 * state and style. Row turns one table line into a ControlSpec, MakeTemplate lists them all, and
 * KelvaroTemplate builds that list once and returns the same instance on every call. Controls of
 * different tabs share a place: the joiner's list starts where the slider does, Merge sits where
 * Convert is, and the three output choices take one spot, the joiner's and the splitter's starting
 * hidden.
 */
#include "KelvaroTemplate.h"

#include "KelvaroIds.h"

using platform::ControlKind;
using platform::ControlSpec;
using namespace kelvaro;

namespace {

// The hint spans the list's width (296 units) under the fade row, in the format the time boxes
// show.
constexpr const char* kHintText =
    "You can input time in edit control directly, format 00:00:00.000(hh:mm:ss.fff)";

// Sets every field of a ControlSpec in one call, so the table reads one control per line; visible
// and enabled default to true and style to none, so only hidden, disabled or styled controls pass
// them.
ControlSpec Row(int id, ControlKind kind, const char* text, int x, int y, int w, int h,
                bool visible = true, bool enabled = true, unsigned style = platform::style::kNone) {
    ControlSpec spec;
    spec.id = id;
    spec.kind = kind;
    spec.text = text;
    spec.x = x;
    spec.y = y;
    spec.w = w;
    spec.h = h;
    spec.visible = visible;
    spec.enabled = enabled;
    spec.style = style;
    return spec;
}

platform::DialogSpec MakeTemplate() {
    namespace st = platform::style;
    // Both are false: they name what is passed as the visible or enabled argument, so Row(...,
    // kHidden) reads as hidden and Row(..., true, kDisabled) as shown but disabled.
    constexpr bool kHidden = false;
    constexpr bool kDisabled = false;
    platform::DialogSpec spec;
    spec.caption = "Zorvani";
    spec.fontFamily = "MS Shell Dlg";
    spec.fontPointSize = 9;
    // 375 by 220 units holds the right-hand column, whose controls end at x 367 (304 + 63, 314 +
    // 53), and the bottom row, which ends at y 209 (188 + 21, 161 + 48).
    spec.w = 375;
    spec.h = 220;
    // The list and the slider come first so that the tab strip, which overlaps
    // their top edge, stays above them.
    spec.controls = {
        Row(kJoinList, ControlKind::Custom, "", 7, 14, 296, 123, kHidden),
        Row(kSlider, ControlKind::Custom, "", 7, 14, 308, 22, true, kDisabled),
        Row(kTab, ControlKind::TabControl, "", 7, 0, 87, 18),
        Row(kHowToLink, ControlKind::Custom, "How to use the software", 220, 2, 147, 8),
        Row(kAdd, ControlKind::Custom, "", 304, 23, 63, 31),
        Row(kRemove, ControlKind::Custom, "", 306, 51, 61, 29),
        Row(kHowToButton, ControlKind::Custom, "", 306, 76, 61, 28),
        Row(kSettings, ControlKind::Custom, "", 307, 77, 60, 31, kHidden),
        Row(kConvert, ControlKind::Custom, "", 314, 161, 53, 48),
        Row(kMerge, ControlKind::Custom, "", 313, 160, 54, 49, kHidden),
        Row(kCutterChoice, ControlKind::Custom, "", kOutputChoiceLeft, kOutputChoiceTop, 66, 52),
        Row(kJoinerChoice, ControlKind::Custom, "", kOutputChoiceLeft, kOutputChoiceTop, 66, 52,
            kHidden),
        Row(kSplitterChoice, ControlKind::Custom, "", kOutputChoiceLeft, kOutputChoiceTop, 66, 52,
            kHidden),
        // Between the tab strip and the link: the waveform below has no room.
        Row(kLoadedFile, ControlKind::StaticText, "", 112, 3, 105, 9, true, true, st::kNoWrap),
        Row(kStartLabel, ControlKind::StaticText, "Start Point:", 7, 106, 38, 8),
        Row(kStartEdit, ControlKind::Edit, kZeroTimeCode, 49, 105, 54, 14),
        Row(kEndLabel, ControlKind::StaticText, "End Point:", 110, 107, 33, 8),
        Row(kEndEdit, ControlKind::Edit, kZeroTimeCode, 146, 105, 54, 14),
        Row(kClipLabel, ControlKind::StaticText, "Clip Time:", 202, 107, 42, 8),
        Row(kClipTime, ControlKind::StaticText, kZeroTimeCode, 247, 106, 53, 8, true, true,
            st::kSunken | st::kNoWrap),
        // The fades sit under the time boxes they shape, each box under its point's.
        Row(kFadeInLabel, ControlKind::StaticText, "Fade in (s):", 7, 123, 40, 8),
        Row(kFadeInEdit, ControlKind::Edit, kZeroSeconds, 49, 121, 40, 14),
        Row(kFadeOutLabel, ControlKind::StaticText, "Fade out (s):", 98, 123, 45, 8),
        Row(kFadeOutEdit, ControlKind::Edit, kZeroSeconds, 146, 121, 40, 14),
        Row(kFadeCurve, ControlKind::ComboDropList, "", 192, 121, 50, 40),
        Row(kClickGuard, ControlKind::CheckBox, "Click guard", 247, 122, 56, 12),
        // Under the joiner's list.
        Row(kCrossfadeLabel, ControlKind::StaticText, "Crossfade (s):", 7, 144, 48, 8, kHidden),
        Row(kCrossfadeEdit, ControlKind::Edit, kZeroSeconds, 57, 142, 40, 14, kHidden),
        Row(kCrossfadeNote, ControlKind::StaticText,
            "0 = gapless; each seam overlaps its two files by this much", 102, 144, 200, 8, kHidden,
            true, st::kNoWrap),
        Row(kHint, ControlKind::StaticText, kHintText, 7, 138, 296, 8, true, true, st::kNoWrap),
        Row(kPreviewGroup, ControlKind::GroupBox, "", 7, 148, 296, 29),
        Row(kPlay, ControlKind::Custom, "", 70, 154, 22, 22, true, kDisabled),
        Row(kStop, ControlKind::Custom, "", 91, 155, 23, 21, true, kDisabled),
        Row(kStartPoint, ControlKind::Custom, "", 113, 154, 21, 22),
        Row(kEndPoint, ControlKind::Custom, "", 134, 154, 23, 22),
        Row(kPlaySelection, ControlKind::Custom, "", 157, 155, 25, 21),
        Row(kPosition, ControlKind::StaticText, "00:00:00.000 /", 199, 161, 49, 8, true, true,
            st::kNoWrap),
        Row(kDuration, ControlKind::StaticText, kZeroTimeCode, 249, 161, 53, 8, true, true,
            st::kNoWrap),
        Row(kOutputLabel, ControlKind::StaticText, "Output:", 7, 191, 23, 18),
        // Unsorted: the folders used last come first.
        Row(kOutputFolder, ControlKind::ComboDropDown, "", 34, 190, 165, 73),
        Row(kBrowse, ControlKind::Custom, "", 205, 188, 47, 21),
        Row(kFindTarget, ControlKind::Custom, "", 251, 188, 52, 21),
        Row(kOutputFormat, ControlKind::ComboDropList, "", 91, 0, 41, 30, kHidden),
        Row(kHidden1095, ControlKind::Custom, "", 321, 130, 33, 27, kHidden),
        Row(kFileInfo, ControlKind::Custom, "", 136, 0, 42, 15, kHidden),
    };
    return spec;
}

}  // namespace

// The function-local static is built on the first call only, with C++11's guarded initialization,
// and lives until the program ends, so callers may keep the returned reference.
const platform::DialogSpec& KelvaroTemplate() {
    static const platform::DialogSpec spec = MakeTemplate();
    return spec;
}
