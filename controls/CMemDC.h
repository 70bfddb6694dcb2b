#pragma once

#include <QPainter>
#include <QPixmap>
#include <QRect>

// Off-screen drawing surface: everything painted through it lands in a pixmap
// that is copied to the target in one go when the surface goes out of scope,
// so a picture built from several layers never shows half-drawn.
//
// The surface uses the target's coordinates: drawing at a point of `rect` in
// target coordinates lands at the same place on the target. It starts filled
// with the target painter's background colour. An empty rectangle draws
// straight onto the target.
class CMemDC {
public:
    CMemDC(QPainter& target, const QRect& rect);
    ~CMemDC();
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;

    QPainter& painter() { return m_offscreen ? m_painter : m_target; }

private:
    QPixmap m_bitmap;
    QPainter& m_target;
    QRect m_rect;
    bool m_offscreen = false;
    QPainter m_painter;
};
