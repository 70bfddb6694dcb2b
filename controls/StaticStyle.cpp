/*
 * Implements static text layout: FitRectToText resizes a window's rectangle around its text plus
 * its frame, and StaticTextFlags turns the style bits into Qt drawing flags.
 */
#include "StaticStyle.h"

QRect FitRectToText(const QRect& window, const QSize& client, const QSize& text, unsigned style) {
    // Edges as left/top inclusive, right/bottom exclusive.
    int left = window.left();
    int top = window.top();
    int right = left + window.width();
    int bottom = top + window.height();
    // The frame (window size less client size) is added, so it is the client area, not the whole
    // window, that fits the text.
    const int textWidth = text.width() + (window.width() - client.width());
    const int textHeight = text.height() + (window.height() - client.height());

    if ((style & SS_CENTERIMAGE) != 0) {
        // Example: a window 30 high around text that needs 20 loses (30 - 20) / 2 = 5 at the top
        // and at the bottom; a text taller than the window gives a negative shrink, which grows
        // the rectangle.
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

int StaticTextFlags(unsigned style, const QString& text, bool singleLine) {
    const bool hasCrLf = text.contains(QLatin1String("\r\n"));
    if ((style & SS_CENTERIMAGE) != 0) {
        // With SS_CENTERIMAGE the alignment bits are ignored; text containing "\r\n" keeps to the
        // top unless singleLine is set.
        return (hasCrLf && !singleLine)
                   ? (Qt::AlignHCenter | Qt::AlignTop)
                   : (Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine);
    }
    int flags = Qt::AlignTop;
    switch (style & SS_TYPEMASK) {
        case SS_CENTER:
            flags |= Qt::AlignHCenter | Qt::TextWordWrap;
            break;
        case SS_RIGHT:
            flags |= Qt::AlignRight | Qt::TextWordWrap;
            break;
        case SS_LEFTNOWORDWRAP:
            flags |= Qt::AlignLeft;
            break;
        default:
            flags |= Qt::AlignLeft | Qt::TextWordWrap;
            break;
    }
    if (text.contains(QLatin1Char('\t'))) {
        flags |= Qt::TextExpandTabs;
    }
    if (singleLine) {
        // Removes any word wrap the alignment set, so the text stays on one line.
        flags = (flags & ~Qt::TextWordWrap) | Qt::TextSingleLine;
    }
    return flags;
}
