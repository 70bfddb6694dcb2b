#include "CMemDC.h"

#include <QImage>
#include <QPaintDevice>

CMemDC::CMemDC(QPainter& target, const QRect& rect, bool copyBackground)
    : m_target(target), m_rect(rect) {
    QPaintDevice* device = target.device();
    m_offscreen = device == nullptr || device->devType() != QInternal::Printer;
    if (!m_offscreen || m_rect.isEmpty()) {
        m_offscreen = false;
        return;
    }

    m_bitmap = QPixmap(m_rect.size());
    bool copied = false;
    if (copyBackground && device != nullptr && target.worldTransform().isIdentity()) {
        if (device->devType() == QInternal::Image) {
            m_bitmap = QPixmap::fromImage(static_cast<QImage*>(device)->copy(m_rect));
            copied = true;
        } else if (device->devType() == QInternal::Pixmap) {
            m_bitmap = static_cast<QPixmap*>(device)->copy(m_rect);
            copied = true;
        }
    }
    if (!copied) {
        m_bitmap.fill(target.background().color());
    }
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
