#include "StaticStyle.h"

QRect FitRectToText(const QRect& window, const QSize& client, const QSize& text, unsigned style) {
    // Edges as left/top inclusive, right/bottom exclusive.
    int left = window.left();
    int top = window.top();
    int right = left + window.width();
    int bottom = top + window.height();
    const int textWidth = text.width() + (window.width() - client.width());
    const int textHeight = text.height() + (window.height() - client.height());

    if ((style & SS_CENTERIMAGE) != 0) {
        const int shrink = (window.height() - textHeight) / 2;
        top += shrink;
        bottom -= shrink;
    } else {
        bottom = top + textHeight;
    }

    const unsigned align = style & SS_TYPEMASK;
    if (align == SS_CENTER) {
        const int shrink = (window.width() - textWidth) / 2;
        left += shrink;
        right -= shrink;
    } else if (align == SS_RIGHT) {
        left = right - textWidth;
    } else {
        right = left + textWidth;
    }
    return QRect(left, top, right - left, bottom - top);
}
