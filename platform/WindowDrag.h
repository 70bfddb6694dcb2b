#pragma once

#include <QPoint>
#include <QPointF>
#include <QPointer>

class QWidget;

namespace platform {

// Moves a window by a press on its background, as its caption would. The
// window follows the pointer only while the left button is held: each move
// carries the buttons, so a release the window never saw (it went to another
// window, or a window manager took it) ends the drag at the next move. The
// window is moved directly, never handed to the window manager, so a quick
// click cannot leave a move waiting for the next one.
class WindowDragger {
public:
    // A left-button press at `globalPos` on `widget`'s window.
    void Press(QWidget* widget, const QPointF& globalPos);
    // A pointer move; true when it moved the window.
    bool Move(const QPointF& globalPos, Qt::MouseButtons buttons);
    void Release();
    bool active() const { return m_window != nullptr; }

private:
    QPointer<QWidget> m_window;
    QPointF m_pressGlobal;
    QPoint m_startPos;
    bool m_moving = false;
};

}  // namespace platform
