#include "CMemDC.h"

CMemDC::CMemDC(QPainter& target, const QRect& rect) : m_target(target), m_rect(rect) {
    if (m_rect.isEmpty()) {
        return;
    }
    m_offscreen = true;
    // At the target's device pixel ratio, so nothing drawn through it is
    // scaled up and blurred on a high-density screen.
    const qreal ratio = target.device() != nullptr ? target.device()->devicePixelRatioF() : 1.0;
    m_bitmap = QPixmap(m_rect.size() * ratio);
    m_bitmap.setDevicePixelRatio(ratio);
    m_bitmap.fill(target.background().color());
    m_painter.begin(&m_bitmap);
    m_painter.translate(-m_rect.topLeft());
    m_painter.setFont(target.font());
}

CMemDC::~CMemDC() {
    if (!m_offscreen) {
        return;
    }
    m_painter.end();
    m_target.drawPixmap(m_rect.topLeft(), m_bitmap);
}
