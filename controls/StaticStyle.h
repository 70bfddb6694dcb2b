#pragma once

#include <QRect>
#include <QSize>
#include <QString>

// Alignment style bits of a static text control, as the label and the link
// read them. The alignment is the low five bits (kSsTypeMask).
constexpr unsigned SS_LEFT = 0x0;
constexpr unsigned SS_CENTER = 0x1;
constexpr unsigned SS_RIGHT = 0x2;
constexpr unsigned SS_LEFTNOWORDWRAP = 0xC;
constexpr unsigned SS_TYPEMASK = 0x1F;
constexpr unsigned SS_NOTIFY = 0x100;
constexpr unsigned SS_CENTERIMAGE = 0x200;

// The rectangle a window gets when it is fitted to its text: `window` is the
// window's rectangle in its parent, `client` the size of its client area (the
// difference is the frame), `text` the size of the text. Vertically it is
// centred on the old rectangle with SS_CENTERIMAGE, else the top stays;
// horizontally it is centred with SS_CENTER, keeps its right edge with
// SS_RIGHT, else keeps its left edge. Halves are truncated toward zero.
QRect FitRectToText(const QRect& window, const QSize& client, const QSize& text, unsigned style);

// How a static text control lays out `text` in its rectangle (Qt::AlignmentFlag
// and Qt::TextFlag bits): the alignment from the low five bits (centred or
// right-aligned and wrapped, left without wrapping for SS_LEFTNOWORDWRAP,
// else left and wrapped), tabs expanded when the text has one, and with
// SS_CENTERIMAGE centred (also vertically on one line when the text has no
// "\r\n"). `singleLine` keeps the text on one line whatever the style.
int StaticTextFlags(unsigned style, const QString& text, bool singleLine = false);
