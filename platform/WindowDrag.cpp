/*
 * Press records the window, the press point and the window's start position. Each later Move
 * places the window at that start plus the pointer's offset from the press. Release forgets the
 * window.
 */
#include "WindowDrag.h"

#include <QApplication>
#include <QWidget>

namespace platform {

void WindowDragger::Press(QWidget* widget, const QPointF& globalPos) {
    m_window = widget != nullptr ? widget->window() : nullptr;
    m_pressGlobal = globalPos;
    m_startPos = m_window ? m_window->pos() : QPoint();
    m_moving = false;
}

bool WindowDragger::Move(const QPointF& globalPos, Qt::MouseButtons buttons) {
    if (!m_window) return false;
    if (!(buttons & Qt::LeftButton)) {
        Release();
        return false;
    }
    const QPoint delta = (globalPos - m_pressGlobal).toPoint();
    // A shaky click is a click, not a move.
    if (!m_moving && delta.manhattanLength() < QApplication::startDragDistance()) return false;
    // Once moving, small offsets move the window too, so a drag brought back near its start still
    // follows; before that, an offset of (4,3) sums to 7 and is ignored under a threshold of 10.
    m_moving = true;
    m_window->move(m_startPos + delta);
    return true;
}

void WindowDragger::Release() {
    m_window = nullptr;
    m_moving = false;
}

}  // namespace platform
