// What assistive technology and the keyboard need of the window: a name and a
// description for each control (most are pictures without text), and a tab
// order that reads the window as it is laid out.
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QWidget>

#include "DialogTemplate.h"
#include "KelvaroDlg.h"
#include "KelvaroIds.h"
#include "OutputChoiceBox.h"

using namespace kelvaro;

namespace {

struct AccessibleText {
    int id;
    const char* name;
    // Empty: the control's tool tip, which lists its keys, describes it.
    const char* description;
};

constexpr AccessibleText kAccessibleTexts[] = {
    {kTab, "Tool", "Choose MP3 Cutter or MP3 Joiner"},
    {kHowToLink, "How to use the software", "Opens the how-to page in the browser"},
    {kSlider, "Position", ""},
    {kJoinList, "Files to join",
     "The checked files are joined in the order of the list. Space checks a file, Alt+Up and "
     "Alt+Down move it, Delete removes it"},
    {kAdd, "Add files", ""},
    {kRemove, "Remove", ""},
    {kHowToButton, "How to use", ""},
    {kSettings, "Joiner's output settings",
     "Bit rate, sample rate and channels of the joined file"},
    {kCutterChoice, "Cutter's output",
     "Same as source keeps the source's bit rate, rate and channels (an MP3's frames are "
     "copied); Chosen settings uses the ones picked with Settings"},
    {kJoinerChoice, "Joiner's output",
     "Same as the files copies the frames of MP3 files of one sample rate and channel count; "
     "Chosen settings uses the ones picked with Settings"},
    {kSplitterChoice, "Splitter's output",
     "Same as the file copies an MP3's frames into the pieces; Chosen settings uses the ones "
     "picked with Settings"},
    {kConvert, "Cut", ""},
    {kMerge, "Merge", ""},
    {kStartEdit, "Start point", "Start of the clip as hh:mm:ss.fff; Enter applies it"},
    {kEndEdit, "End point", "End of the clip as hh:mm:ss.fff; Enter applies it"},
    {kClipTime, "Clip time", "Length of the clip"},
    {kFadeInEdit, "Fade in", ""},
    {kFadeOutEdit, "Fade out", ""},
    {kFadeCurve, "Fade curve", ""},
    {kClickGuard, "Click guard", ""},
    {kCrossfadeEdit, "Crossfade", ""},
    {kPlay, "Play", ""},
    {kStop, "Stop", "Stop the preview"},
    {kStartPoint, "Set start point", ""},
    {kEndPoint, "Set end point", ""},
    {kPlaySelection, "Play clip", ""},
    {kPosition, "Play position", ""},
    {kDuration, "Duration", "Length of the loaded file"},
    {kOutputFolder, "Output folder", "The folder the output files are written to"},
    {kBrowse, "Browse for the output folder", ""},
    {kFindTarget, "Open the output folder", ""},
    {kLoadedFile, "Loaded file", ""},
};

// Both tabs' controls in reading order: the tab strip, what the tab shows on
// the left from top to bottom, the commands on the right, the output row. A
// control the current tab hides is skipped by Tab.
constexpr int kTabOrder[] = {kTab,          kSlider,         kJoinList,      kCrossfadeEdit,
                             kStartEdit,    kEndEdit,        kFadeInEdit,    kFadeOutEdit,
                             kFadeCurve,    kClickGuard,     kPlay,          kStop,
                             kStartPoint,   kEndPoint,       kPlaySelection, kAdd,
                             kRemove,       kHowToButton,    kSettings,      kCutterChoice,
                             kJoinerChoice, kSplitterChoice, kConvert,       kMerge,
                             kOutputFolder, kBrowse,         kFindTarget};

}  // namespace

void CKelvaroDlg::SetUpAccessibility() {
    for (const AccessibleText& text : kAccessibleTexts) {
        QWidget* control = platform::FindControl(this, text.id);
        if (control == nullptr) continue;
        control->setAccessibleName(QString::fromUtf8(text.name));
        const QString description = QString::fromUtf8(text.description);
        control->setAccessibleDescription(description.isEmpty() ? control->toolTip() : description);
    }
    // A reader names the tab strip by its current tab and describes that tab.
    m_tab->setTabToolTip(kCutterTab, QStringLiteral("Cut a range of one file into an MP3 file"));
    m_tab->setTabToolTip(kJoinerTab,
                         QStringLiteral("Join the checked files, without gaps, into one MP3 file"));
    m_tab->setTabToolTip(kSplitterTab,
                         QStringLiteral("Split one file into pieces, one MP3 file per piece"));
    QWidget* previous = nullptr;
    const auto chain = [&](QWidget* control) {
        if (previous != nullptr) setTabOrder(previous, control);
        previous = control;
    };
    for (int id : kTabOrder) {
        QWidget* control = platform::FindControl(this, id);
        // An output choice is its options, then its Settings button (where
        // it has one).
        if (auto* choice = qobject_cast<OutputChoiceBox*>(control)) {
            chain(choice->sameOption());
            chain(choice->chosenOption());
            chain(choice->settingsButton());
        } else {
            chain(control);
        }
    }
}
