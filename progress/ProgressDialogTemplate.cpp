#include "ProgressDialogTemplate.h"

namespace progressdlg {

using platform::ControlKind;

const platform::DialogSpec& Template() {
    // The labels 1018 and 1019 are custom: they are the self-painting labels.
    // The hidden controls are kept so that their ids exist as they always did;
    // nothing shows them.
    static const platform::DialogSpec spec{
        "Zorvani",
        "Microsoft Sans Serif",
        8,
        324,
        89,
        {
            {kFileCaption, ControlKind::StaticText, "", 19, 5, 44, 8},
            {kFileLabel, ControlKind::Custom, "Converting...", 66, 5, 231, 8},
            {kFileBar, ControlKind::ProgressBar, "", 20, 17, 282, 14},
            {kTotalCaption, ControlKind::StaticText, "", 20, 36, 47, 8},
            {kTotalLabel, ControlKind::Custom, "Converting...", 66, 36, 196, 8},
            {kTotalBar, ControlKind::ProgressBar, "", 21, 47, 281, 14},
            {kStop, ControlKind::PushButton, "", 253, 65, 50, 19},
            {kMakingLabel, ControlKind::StaticText, "", 20, 70, 228, 8, true, true,
             platform::style::kNoWrap},
            {kShutdown, ControlKind::CheckBox, "Shut down computer when completed", 21, 66, 170, 13,
             false},
            {kPause, ControlKind::PushButton, "Pause", 3, 31, 11, 19, false},
            {kShowPreview, ControlKind::CheckBox, "Show preview", 0, 74, 8, 10, false, false},
            {kPreviewGroup, ControlKind::GroupBox, "", 0, 0, 8, 9, false, false},
        },
    };
    return spec;
}

}  // namespace progressdlg
