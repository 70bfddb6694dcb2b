#pragma once

#include <QPainter>
#include <QPixmap>
#include <QRect>

// Off-screen drawing surface: everything painted through it lands in a pixmap
// that is copied to the target in one go when the surface goes out of scope,
// so a picture built from several layers never shows half-drawn.
//
// The surface uses the target's coordinates: drawing at a point of `rect` in
// target coordinates lands at the same place on screen. It starts filled with
// the target painter's background colour, or, with `copyBackground` on and a
// target that is an image or a pixmap, with a copy of the target's pixels
// under `rect`. Printing targets are drawn on directly.
class CMemDC {
public:
    CMemDC(QPainter& target, const QRect& rect, bool copyBackground = false);
    ~CMemDC();
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;

    QPainter& painter() { return m_offscreen ? m_painter : m_target; }
    QPainter* operator->() { return &painter(); }

    // Whether a separate surface is used (false when drawing straight onto a printer).
    bool IsOffscreen() const { return m_offscreen; }
    const QRect& rect() const { return m_rect; }

private:
    QPixmap m_bitmap;
    QPainter& m_target;
    QRect m_rect;
    bool m_offscreen = false;
    QPainter m_painter;
};
