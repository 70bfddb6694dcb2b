// The window grows: the waveform and the joiner list take the new room, the
// other controls keep their places relative to the edges they sit by. The
// size it was laid out for is its minimum, unless the screen is smaller (a
// large scale factor), where it shrinks to fit.
#include <QGuiApplication>
#include <QHeaderView>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>

#include "CBitmapSlider.h"
#include "CCheckListCtrl.h"
#include "DialogTemplate.h"
#include "DialogUnits.h"
#include "KelvaroDlg.h"
#include "KelvaroIds.h"
#include "PathElideDelegate.h"
#include "SplitterView.h"

using namespace kelvaro;
using namespace platform;

namespace {

struct AnchoredId {
    int id;
    unsigned anchors;
};

constexpr unsigned kBottomRight = kFollowRight | kFollowBottom;
constexpr unsigned kGrowBoth = kGrowWidth | kGrowHeight;

constexpr AnchoredId kAnchoredControls[] = {
    // What the tab shows grows with the window.
    {kSlider, kGrowBoth},
    {kJoinList, kGrowBoth},
    {kLoadedFile, kGrowWidth},
    // The commands stay at the right edge, Convert and Merge in the corner.
    {kHowToLink, kFollowRight},
    {kAdd, kFollowRight},
    {kRemove, kFollowRight},
    {kHowToButton, kFollowRight},
    {kSettings, kFollowRight},
    {kConvert, kBottomRight},
    {kMerge, kBottomRight},
    {kHidden1095, kBottomRight},
    // Each tab's output choice stays above its command.
    {kCutterChoice, kBottomRight},
    {kJoinerChoice, kBottomRight},
    {kSplitterChoice, kBottomRight},
    // The rows under the waveform stay at the bottom edge.
    {kStartLabel, kFollowBottom},
    {kStartEdit, kFollowBottom},
    {kEndLabel, kFollowBottom},
    {kEndEdit, kFollowBottom},
    {kClipLabel, kFollowBottom},
    {kClipTime, kFollowBottom},
    {kFadeInLabel, kFollowBottom},
    {kFadeInEdit, kFollowBottom},
    {kFadeOutLabel, kFollowBottom},
    {kFadeOutEdit, kFollowBottom},
    {kFadeCurve, kFollowBottom},
    {kClickGuard, kFollowBottom},
    {kCrossfadeLabel, kFollowBottom},
    {kCrossfadeEdit, kFollowBottom},
    {kCrossfadeNote, kFollowBottom},
    {kHint, kFollowBottom},
    {kPreviewGroup, kFollowBottom},
    {kPlay, kFollowBottom},
    {kStop, kFollowBottom},
    {kStartPoint, kFollowBottom},
    {kEndPoint, kFollowBottom},
    {kPlaySelection, kFollowBottom},
    {kPosition, kFollowBottom},
    {kDuration, kFollowBottom},
    // The output box widens; its buttons keep to its right end.
    {kOutputLabel, kFollowBottom},
    {kOutputFolder, kFollowBottom | kGrowWidth},
    {kBrowse, kBottomRight},
    {kFindTarget, kBottomRight},
};

}  // namespace

void CKelvaroDlg::SetUpResizing() {
    m_anchors.SetBaseSize(size());
    for (const AnchoredId& control : kAnchoredControls) {
        m_anchors.Add(FindControl(this, control.id), control.anchors);
    }
    m_anchors.Add(m_splitter, kGrowBoth);
    // The template made the window fixed; today's size becomes its minimum.
    setMinimumSize(size());
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setSizeGripEnabled(true);
    // The file name takes the list's free width; the other columns keep
    // theirs (the user may drag them), so Duration is always in view.
    QHeaderView* header = m_list->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(kListPathColumn, QHeaderView::Stretch);
    header->setMinimumSectionSize(40);
    // The file name stays whole; the folder before it is shortened.
    m_list->setTextElideMode(Qt::ElideMiddle);
    m_list->setItemDelegateForColumn(kListPathColumn, new PathElideDelegate(m_list));
}

void CKelvaroDlg::FitMinimumSizeToScreen() {
    const QScreen* screen = this->screen();
    if (screen == nullptr) return;
    // The window's frame (title bar, borders) takes room on the screen too.
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize room = screen->availableGeometry().size() - frame;
    const QSize minimum = m_anchors.BaseSize().boundedTo(room);
    if (minimum != minimumSize()) setMinimumSize(minimum);
    if (!isMaximized() && !isFullScreen() && (width() > room.width() || height() > room.height())) {
        resize(size().boundedTo(room).expandedTo(minimum));
    }
}

void CKelvaroDlg::KeepOutputChoicesClear() {
    // The time boxes and the player's group to the left of an output choice,
    // and the buttons above it, keep their places; in a window smaller than
    // laid out (a screen too small for it) the choice gives up room rather
    // than cover them: its line of explanation goes first.
    const QPoint laidOut(DialogUnitsToPixelsX(kOutputChoiceLeft),
                         DialogUnitsToPixelsY(kOutputChoiceTop));
    for (QWidget* choice : {FindControl(this, kCutterChoice), FindControl(this, kJoinerChoice),
                            FindControl(this, kSplitterChoice)}) {
        if (choice == nullptr) continue;
        const QRect rect = choice->geometry();
        const QPoint topLeft(std::max(rect.left(), laidOut.x()), std::max(rect.top(), laidOut.y()));
        if (topLeft != rect.topLeft()) choice->setGeometry(QRect(topLeft, rect.bottomRight()));
    }
}

void CKelvaroDlg::resizeEvent(QResizeEvent* event) {
    m_anchors.Apply(event->size());
    KeepOutputChoicesClear();
    // The loaded file's name is shortened to the label's new width.
    if (m_fileLabel != nullptr) ShowLoadedFile(m_preview.file());
    // The first size is the laid-out one, not a resize.
    if (m_eventLog != nullptr && m_slider != nullptr && event->oldSize().isValid()) {
        const QSize waveform = m_slider->size();
        LogEvent(QStringLiteral("window-resized size=%1x%2 waveform=%3x%4")
                     .arg(width())
                     .arg(height())
                     .arg(waveform.width())
                     .arg(waveform.height()));
    }
    QDialog::resizeEvent(event);
}

void CKelvaroDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FitMinimumSizeToScreen();
}
