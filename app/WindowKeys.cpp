// The window's keys: each one does what its button does, and only while that
// button can be clicked. A text box keeps the keys that edit text; the tab
// strip and the joiner list keep the keys they move with.
#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabBar>
#include <algorithm>

#include "CBitmapSlider.h"
#include "CCheckListCtrl.h"
#include "CControlButton.h"
#include "DialogTemplate.h"
#include "KelvaroDlg.h"
#include "KelvaroIds.h"
#include "SplitterView.h"

using namespace kelvaro;

namespace {

// How far Left and Right move the play position.
int32_t StepMs(Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::ShiftModifier) return 10;
    if (modifiers & Qt::ControlModifier) return 10000;
    return 1000;
}

// How far Alt+Left and Alt+Right move the splitter's selected point.
constexpr int32_t kPointNudgeMs = 10;

}  // namespace

bool CKelvaroDlg::CanClick(int id) const {
    const QWidget* control = platform::FindControl(this, id);
    return control != nullptr && control->isVisible() && control->isEnabled();
}

bool CKelvaroDlg::HandleCommandKey(QObject* focus, const QKeyEvent& event) {
    const int key = event.key();
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // An editable drop-down keeps the focus itself and hands the keys to its text box.
    const auto* combo = qobject_cast<QComboBox*>(focus);
    const bool typing =
        qobject_cast<QLineEdit*>(focus) != nullptr || (combo != nullptr && combo->isEditable());
    const bool cutter = CurrentTab() == kCutterTab;
    const bool splitter = CurrentTab() == kSplitterTab;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;

    if (modifiers == Qt::ControlModifier && key == Qt::Key_O) {
        if (CanClick(kAdd)) OnAddFiles();
        return true;
    }
    if (modifiers == Qt::ControlModifier && enter) {
        // What was typed in the box with the focus counts.
        CommitField(focus);
        if (splitter) {
            OnSplit();
        } else if (CanClick(cutter ? kConvert : kMerge)) {
            cutter ? OnConvert() : OnMerge();
        }
        return true;
    }
    if (modifiers == Qt::AltModifier && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        if (CurrentTab() == kJoinerTab && !isLoading()) MoveSelectedRow(key == Qt::Key_Up ? -1 : 1);
        return true;
    }
    if (typing) return false;
    if (splitter && modifiers == Qt::AltModifier && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        // The selected piece's start point, in steps fine enough to set it
        // into a gap between words by ear.
        m_splitter->NudgeSelectedPoint(key == Qt::Key_Left ? -kPointNudgeMs : kPointNudgeMs);
        return true;
    }
    if (enter) {
        // A focused button is pressed with Enter as well, since Space is the
        // player's key.
        if (auto* button = qobject_cast<QAbstractButton*>(focus); button && button->isEnabled()) {
            button->animateClick();
        }
        return false;
    }
    if (key == Qt::Key_Space && modifiers == Qt::NoModifier) {
        // The joiner's list checks its row with Space; nothing else may take it
        // as a click.
        if (splitter && focus == &m_splitter->piecesList()) return false;
        if (!cutter && !splitter) return focus != m_list;
        if (m_playButton->isEnabled()) OnPlayPause();
        return true;
    }
    if (splitter && modifiers == Qt::NoModifier) {
        // The splitter's point keys: M adds one at the play position, Delete
        // takes away the selected piece's start point (never the file).
        if (key == Qt::Key_M) {
            if (m_preview.hasFile()) m_splitter->AddPoint(m_preview.positionMs());
            return true;
        }
        if (key == Qt::Key_Delete) {
            m_splitter->DeleteSelectedPoint();
            return true;
        }
    }
    if (!cutter && !splitter) return false;
    // The tab strip moves between the tabs with the arrows while it has the focus.
    if (focus == m_tab && (key == Qt::Key_Left || key == Qt::Key_Right)) return false;

    switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Right:
            // Also while stopped: the play position moves from where it stands.
            if (m_slider->isEnabled()) {
                const int64_t step = StepMs(modifiers);
                const int64_t target =
                    m_preview.positionMs() + (key == Qt::Key_Left ? -step : step);
                m_preview.PlayFrom(int32_t(std::clamp<int64_t>(target, 0, m_preview.durationMs())));
            }
            return true;
        case Qt::Key_Home:
        case Qt::Key_End:
            if (m_slider->isEnabled()) {
                m_preview.PlayFrom(key == Qt::Key_Home ? 0 : m_preview.durationMs());
            }
            return true;
        default:
            break;
    }
    if (modifiers != Qt::NoModifier) return false;
    switch (key) {
        case Qt::Key_I:
        case Qt::Key_BracketLeft:
            if (CanClick(kStartPoint)) OnStartPoint();
            return true;
        case Qt::Key_O:
        case Qt::Key_BracketRight:
            if (CanClick(kEndPoint)) OnEndPoint();
            return true;
        case Qt::Key_P:
            if (CanClick(kPlaySelection)) OnPlaySelection();
            return true;
        default:
            return false;
    }
}
