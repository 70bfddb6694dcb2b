/*
 * Describes the layout of the "Setting" dialog as one DialogSpec: the title, the font and its
 * size, the dialog's width and height, then each control with its id, kind, text and rectangle in
 * dialog units. The spec is built on the first call, and every later call returns the same object
 * by reference.
 */
#include "SettingsTemplate.h"

using platform::ControlKind;
namespace style = platform::style;
using namespace settings_ids;

// Entries with id -1 are the captions and the Audio group box, which no settings_ids constant
// names. Every other entry carries one of those constants, which is the id code uses to look that
// control up.
const platform::DialogSpec& SettingsDialogTemplate() {
    // A function-local static is initialized once, on the first call, and that initialization is
    // thread-safe. The returned reference therefore stays valid for the rest of the program.
    static const platform::DialogSpec spec{
        "Setting",
        "MS Shell Dlg",
        8,
        177,
        177,
        {
            {-1, ControlKind::StaticText, "Format Preset:", 7, 2, 56, 12},
            {kPresetName, ControlKind::PushButton, "", 7, 15, 161, 16, true, false},
            {-1, ControlKind::GroupBox, "Audio", 7, 36, 161, 107},
            {-1, ControlKind::StaticText, "Encoder:", 17, 52, 36, 8},
            {kAudioEncoder, ControlKind::ComboDropList, "", 73, 49, 80, 25},
            {-1, ControlKind::StaticText, "Bit Rate:", 17, 76, 43, 8},
            {kAudioBitRate, ControlKind::ComboDropList, "", 73, 73, 80, 62},
            {-1, ControlKind::StaticText, "Sample Rate:", 17, 99, 55, 8},
            {kSampleRate, ControlKind::ComboDropList, "", 73, 97, 80, 69},
            {-1, ControlKind::StaticText, "Channel:", 17, 124, 36, 8},
            {kChannels, ControlKind::ComboDropList, "", 73, 121, 80, 69},
            {kDefault, ControlKind::PushButton, "Default", 7, 155, 44, 19, false, true},
            {kOk, ControlKind::PushButton, "OK", 74, 155, 45, 19, true, true,
             style::kDefaultButton},
            {kCancel, ControlKind::PushButton, "Cancel", 122, 155, 46, 19},
            {kResolution, ControlKind::ComboDropList, "", 72, 162, 16, 12, false, false},
            {kVideoEncoder, ControlKind::ComboDropList, "", 73, 161, 16, 50, false, false},
            {kFrameRate, ControlKind::ComboDropList, "", 72, 161, 16, 70, false, false},
            {kVideoBitRate, ControlKind::ComboDropList, "", 65, 162, 16, 58, false, false},
        }};
    return spec;
}
