/*
 * Keeps a child widget the size of its target and shows it only while the target has focus, by
 * filtering the target's focus and resize events; the child paints one dotted rectangle.
 */
#include "FocusRing.h"

#include <QEvent>
#include <QPainter>

FocusRing::FocusRing(QWidget* target) : QWidget(target), m_target(target) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(target->rect());
    setVisible(target->hasFocus());
    target->installEventFilter(this);
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_target) {
        switch (event->type()) {
            case QEvent::FocusIn:
            case QEvent::FocusOut:
                setVisible(m_target->hasFocus());
                // Raised so the ring lies above any children the target created after it.
                if (isVisible()) raise();
                break;
            case QEvent::Resize:
                setGeometry(m_target->rect());
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(palette().windowText().color(), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // Shrunk by one so the right and bottom lines fall inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
