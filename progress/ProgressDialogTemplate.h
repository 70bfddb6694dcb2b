#pragma once

#include "DialogTemplate.h"

// Dialog template 129: the progress dialog, in dialog units.
namespace progressdlg {

inline constexpr int kTemplateId = 129;

inline constexpr int kStop = 1000;
inline constexpr int kFileBar = 1011;
inline constexpr int kTotalBar = 1012;
inline constexpr int kFileLabel = 1018;
inline constexpr int kTotalLabel = 1019;
inline constexpr int kPause = 1082;
inline constexpr int kPreviewGroup = 1108;
inline constexpr int kShowPreview = 1120;
inline constexpr int kShutdown = 1148;
inline constexpr int kFileCaption = 1158;
inline constexpr int kTotalCaption = 1159;
// How the output is made: frames copied, or re-encoded at which settings.
inline constexpr int kMakingLabel = 1191;

const platform::DialogSpec& Template();

}  // namespace progressdlg
