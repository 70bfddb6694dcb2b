// Draws every numbered picture of the program into PNG files, run at build
// time: drawresources OUTPUT_FOLDER. The pictures are code so that they stay
// consistent with each other and can be changed in review like anything else.
//
// Every picture is drawn twice: at its own size (NAME.png) and at twice that
// (NAME@2x.png) for screens of a device pixel ratio above 1, where a 1x
// picture would be enlarged and soft. The drawing is in the 1x picture's
// coordinates with the painter scaled, so both show the same picture.
//
// Button pictures follow one rule set by the button control: pure white pixels
// are holes in the button's shape. Each button is therefore drawn on the
// window background colour (so antialiased edges blend into the window), then
// every pixel outside the hard-edged shape is set to pure white, and any pure
// white inside the shape is nudged to 254 so that it stays solid.

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "ResourceIds.h"

namespace {

// The colour every button is drawn on, so antialiased edges blend into the window; it equals
// res::kWindowBackgroundRgb.
const QColor kWindowBackground(187, 222, 251);
// Used for light pixels inside shapes, because pure white in a button picture marks a hole.
const QColor kOffWhite(254, 254, 254);
// Drop shadow colour under every shaped button.
const QColor kShadow(120, 160, 205);

// Gradient top and bottom colours of a button's fill, and its outline colour.
struct Palette {
    QColor top;
    QColor bottom;
    QColor outline;
};

const Palette kGreen{QColor(102, 187, 106), QColor(46, 125, 50), QColor(27, 94, 32)};
const Palette kRed{QColor(239, 110, 100), QColor(198, 40, 40), QColor(150, 25, 25)};
const Palette kBlue{QColor(66, 165, 245), QColor(21, 101, 192), QColor(13, 71, 161)};
const Palette kOrange{QColor(255, 183, 77), QColor(239, 108, 0), QColor(190, 80, 0)};
const Palette kTeal{QColor(77, 208, 225), QColor(0, 131, 143), QColor(0, 96, 100)};
const Palette kIndigo{QColor(121, 134, 203), QColor(48, 63, 159), QColor(26, 35, 126)};
const Palette kSlate{QColor(144, 164, 174), QColor(69, 90, 100), QColor(38, 50, 56)};
const Palette kGrey{QColor(214, 218, 222), QColor(166, 172, 178), QColor(130, 136, 142)};
const Palette kPurple{QColor(186, 104, 200), QColor(106, 27, 154), QColor(74, 20, 140)};

// Sized in pixels, so under the painter's scale the text grows with the picture instead of
// following the screen's dots per inch.
QFont ButtonFont(int pixelSize) {
    QFont font("DejaVu Sans");
    font.setPixelSize(pixelSize);
    font.setBold(true);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// Draws a shaped button picture. `shape` is the outline of the button in
// picture coordinates; `content` paints the symbol and the word on top.
QImage ShapedButton(QSize size, const QPainterPath& shape, const Palette& palette,
                    const std::function<void(QPainter&)>& content, double scale,
                    const QColor& outside = Qt::white) {
    // All drawing below uses 1x coordinates, and the painter's scale maps them to the larger
    // image; e.g. a 118 x 52 button at scale 2 becomes a 236 x 104 image.
    const QSize pixels = size * scale;
    QImage picture(pixels, QImage::Format_RGB32);
    // The background shows through wherever antialiased edges are partly transparent, before the
    // outside is later replaced.
    picture.fill(kWindowBackground);

    // The shadow is the shape moved 2 units down. It is added to the footprint, so it stays part
    // of the button instead of becoming a hole.
    const QPainterPath shadow = shape.translated(0, 2);
    {
        QPainter p(&picture);
        p.scale(scale, scale);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kShadow);
        p.drawPath(shadow);

        const QRectF bounds = shape.boundingRect();
        // Vertical gradient over the shape's own bounds, from the palette's top colour to its
        // bottom colour.
        QLinearGradient fill(bounds.topLeft(), bounds.bottomLeft());
        fill.setColorAt(0.0, palette.top);
        fill.setColorAt(1.0, palette.bottom);
        p.setBrush(fill);
        p.setPen(QPen(palette.outline, 1.2));
        p.drawPath(shape);

        // A soft gloss over the upper half gives the buttons some depth.
        QLinearGradient gloss(bounds.topLeft(), QPointF(bounds.left(), bounds.center().y()));
        gloss.setColorAt(0.0, QColor(255, 255, 255, 90));
        gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(gloss);
        // Clipped to the shape so the gloss never spills onto the shadow or background.
        p.setClipPath(shape);
        p.drawRect(bounds);
        p.setClipping(false);

        // Content is painted last, on top of fill and gloss, with clipping already turned off.
        content(p);
    }

    // The hard-edged footprint decides which pixels belong to the button.
    QImage footprint(pixels, QImage::Format_RGB32);
    // Black marks outside. The white fill of shape and shadow is drawn without antialiasing, so
    // every pixel is either fully in or fully out.
    footprint.fill(Qt::black);
    {
        QPainter p(&footprint);
        p.scale(scale, scale);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(shape.united(shadow));
    }
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            // Testing the red channel alone is enough, since the footprint holds only black and
            // white.
            const bool inside = qRed(footprint.pixel(x, y)) != 0;
            if (!inside) {
                // Outside pixels take `outside`, white by default, which the button control treats
                // as holes.
                picture.setPixel(x, y, outside.rgb());
            } else if (picture.pixel(x, y) == qRgb(255, 255, 255)) {
                // Pure white that the content drew inside would become a hole, so it is nudged to
                // 254.
                picture.setPixel(x, y, kOffWhite.rgb());
            }
        }
    }
    return picture;
}

QPainterPath Pill(QSize size) {
    QPainterPath path;
    // Inset 1.5 units on three sides and 5 short of the bottom, leaving room for the pen and the
    // 2-unit shadow. E.g. 110 x 52 gives a 107 x 47 rectangle with a 23.5 radius, so the ends are
    // half circles.
    const QRectF r(1.5, 1.5, size.width() - 3.0, size.height() - 5.0);
    path.addRoundedRect(r, r.height() / 2.0, r.height() / 2.0);
    return path;
}

QPainterPath RoundedBox(QSize size, double radius) {
    QPainterPath path;
    // Same inset as Pill, with a fixed corner radius.
    path.addRoundedRect(QRectF(1.5, 1.5, size.width() - 3.0, size.height() - 5.0), radius, radius);
    return path;
}

QPainterPath Circle(QSize size) {
    // Diameter from the smaller of the width and the height less 2, then 3 less; for 36 x 34:
    // min(36, 32) - 3 = 29, placed at x (36 - 29) / 2 = 3.5 and y 1.5.
    const double d = std::min(size.width(), size.height() - 2) - 3.0;
    QPainterPath path;
    path.addEllipse(QRectF((size.width() - d) / 2.0, 1.5, d, d));
    return path;
}

// A word with an optional symbol in front of it, centred in `area`. The font
// shrinks until the two fit.
void IconAndWord(QPainter& p, const QRectF& area, const QString& word, int pixelSize,
                 const std::function<void(QPainter&, const QRectF&)>& symbol) {
    // The symbol takes 62% of the area's height. Without a symbol, neither it nor the 6-unit gap
    // takes room.
    const double iconSize = symbol ? area.height() * 0.62 : 0.0;
    const double gap = symbol ? 6.0 : 0.0;
    QFont font = ButtonFont(pixelSize);
    // Shrinks one pixel at a time until symbol, gap and word fit within the area less 8 units. It
    // never goes below 8 pixels, so a long word can still be wider than the area at that size.
    while (font.pixelSize() > 8 &&
           QFontMetricsF(font).horizontalAdvance(word) + iconSize + gap > area.width() - 8) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    const double textWidth = QFontMetricsF(font).horizontalAdvance(word);
    const double total = iconSize + gap + textWidth;
    // Symbol and word are centred together as one block.
    const double left = area.left() + (area.width() - total) / 2.0;
    if (symbol) {
        symbol(p, QRectF(left, area.center().y() - iconSize / 2.0, iconSize, iconSize));
    }
    p.setFont(font);
    const QRectF textRect(left + iconSize + gap, area.top(), textWidth + 2, area.height());
    // A faint dark copy one unit lower acts as the text's shadow under the off-white word.
    p.setPen(QColor(0, 0, 0, 70));
    p.drawText(textRect.translated(0, 1), Qt::AlignLeft | Qt::AlignVCenter, word);
    p.setPen(kOffWhite);
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, word);
}

QPen SymbolPen(double width) {
    // Round caps and joins keep line symbols soft at both scales.
    return QPen(kOffWhite, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The faint disc every round symbol sits on.
void SymbolDisc(QPainter& p, const QRectF& r) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(r);
}

void MinusSymbol(QPainter& p, const QRectF& r) {
    SymbolDisc(p, r);
    // Stroke width is 14% and half-length 26% of the symbol's width, so the sign scales with the
    // button.
    p.setPen(SymbolPen(r.width() * 0.14));
    const QPointF c = r.center();
    const double a = r.width() * 0.26;
    p.drawLine(QPointF(c.x() - a, c.y()), QPointF(c.x() + a, c.y()));
}

void PlusSymbol(QPainter& p, const QRectF& r) {
    // Draws the minus first, then adds the vertical bar with the pen MinusSymbol left on the
    // painter.
    MinusSymbol(p, r);
    const QPointF c = r.center();
    const double a = r.width() * 0.26;
    p.drawLine(QPointF(c.x(), c.y() - a), QPointF(c.x(), c.y() + a));
}

void QuestionSymbol(QPainter& p, const QRectF& r) {
    SymbolDisc(p, r);
    // The question mark is 75% of the symbol's height.
    QFont font = ButtonFont(static_cast<int>(r.height() * 0.75));
    p.setFont(font);
    p.setPen(kOffWhite);
    p.drawText(r, Qt::AlignCenter, "?");
}

void FolderSymbol(QPainter& p, const QRectF& r) {
    QPainterPath folder;
    const double w = r.width(), h = r.height();
    // A tab on the left, up to 38% of the width, slopes down to the body, which runs from 32% of
    // the height to 10% above the bottom.
    folder.moveTo(r.left(), r.top() + h * 0.2);
    folder.lineTo(r.left() + w * 0.38, r.top() + h * 0.2);
    folder.lineTo(r.left() + w * 0.48, r.top() + h * 0.32);
    folder.lineTo(r.right(), r.top() + h * 0.32);
    folder.lineTo(r.right(), r.bottom() - h * 0.1);
    folder.lineTo(r.left(), r.bottom() - h * 0.1);
    folder.closeSubpath();
    p.setPen(QPen(kOffWhite, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 224, 130));
    p.drawPath(folder);
}

void OpenFolderSymbol(QPainter& p, const QRectF& r) {
    FolderSymbol(p, r);
    // An arrow leaving the folder: "show me where the files went".
    p.setPen(QPen(QColor(190, 80, 0), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF from(r.left() + r.width() * 0.35, r.bottom() - r.height() * 0.28);
    const QPointF to(r.right() - r.width() * 0.2, r.top() + r.height() * 0.45);
    p.drawLine(from, to);
    p.drawLine(to, to + QPointF(-r.width() * 0.2, 0));
    p.drawLine(to, to + QPointF(0, r.height() * 0.2));
}

void GearSymbol(QPainter& p, const QRectF& r) {
    const QPointF c = r.center();
    const double outer = r.width() / 2.0, inner = outer * 0.72;
    QPainterPath gear;
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        // 16 steps of 22.5 degrees each. Even steps run along the outer radius (a tooth), odd
        // steps along 72% of it (a gap). The lineTo to p0 draws the radial edge between the two
        // radii.
        const double a0 = (i * M_PI) / teeth, a1 = ((i + 1) * M_PI) / teeth;
        const double rad = (i % 2 == 0) ? outer : inner;
        const QPointF p0(c.x() + rad * std::cos(a0), c.y() + rad * std::sin(a0));
        const QPointF p1(c.x() + rad * std::cos(a1), c.y() + rad * std::sin(a1));
        if (i == 0) {
            gear.moveTo(p0);
        } else {
            gear.lineTo(p0);
        }
        gear.lineTo(p1);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(c, outer * 0.3, outer * 0.3);
    p.setPen(Qt::NoPen);
    p.setBrush(kOffWhite);
    // Subtracting the hole leaves a ring through which the button colour shows.
    p.drawPath(gear.subtracted(hole));
}

void ScissorsSymbol(QPainter& p, const QRectF& r) {
    const double w = r.width(), h = r.height();
    p.setPen(SymbolPen(w * 0.08));
    p.setBrush(Qt::NoBrush);
    // Two crossing blade lines, two ring handles below them, and a filled dot at the pivot where
    // the blades cross.
    const QPointF pivot(r.left() + w * 0.5, r.top() + h * 0.45);
    p.drawLine(QPointF(r.left() + w * 0.18, r.top()),
               QPointF(r.left() + w * 0.68, r.top() + h * 0.62));
    p.drawLine(QPointF(r.right() - w * 0.18, r.top()),
               QPointF(r.left() + w * 0.32, r.top() + h * 0.62));
    p.drawEllipse(QRectF(r.left() + w * 0.08, r.top() + h * 0.6, w * 0.3, h * 0.3));
    p.drawEllipse(QRectF(r.right() - w * 0.38, r.top() + h * 0.6, w * 0.3, h * 0.3));
    p.setBrush(kOffWhite);
    p.drawEllipse(pivot, w * 0.04, w * 0.04);
}

void MergeSymbol(QPainter& p, const QRectF& r) {
    const double w = r.width(), h = r.height();
    p.setPen(SymbolPen(w * 0.09));
    p.setBrush(Qt::NoBrush);
    QPainterPath lines;
    // Two curves start near the top-left and bottom-left corners and meet at 62% of the width on
    // the centre line. One line then runs on towards the arrow head at the right edge.
    lines.moveTo(r.left() + w * 0.1, r.top() + h * 0.1);
    lines.cubicTo(r.left() + w * 0.5, r.top() + h * 0.1, r.left() + w * 0.3, r.center().y(),
                  r.left() + w * 0.62, r.center().y());
    lines.moveTo(r.left() + w * 0.1, r.bottom() - h * 0.1);
    lines.cubicTo(r.left() + w * 0.5, r.bottom() - h * 0.1, r.left() + w * 0.3, r.center().y(),
                  r.left() + w * 0.62, r.center().y());
    lines.moveTo(r.left() + w * 0.62, r.center().y());
    lines.lineTo(r.right() - w * 0.12, r.center().y());
    p.drawPath(lines);
    QPainterPath head;
    head.moveTo(r.right(), r.center().y());
    head.lineTo(r.right() - w * 0.25, r.center().y() - h * 0.18);
    head.lineTo(r.right() - w * 0.25, r.center().y() + h * 0.18);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kOffWhite);
    p.drawPath(head);
}

void InfoSymbol(QPainter& p, const QRectF& r) {
    // Serif italic, unlike the sans-serif button words, and 80% of the symbol's height.
    QFont font("DejaVu Serif");
    font.setPixelSize(static_cast<int>(r.height() * 0.8));
    font.setBold(true);
    font.setItalic(true);
    p.setFont(font);
    p.setPen(kOffWhite);
    p.drawText(r, Qt::AlignCenter, "i");
}

QPainterPath Triangle(const QRectF& r) {
    QPainterPath path;
    // Points right; its left edge is moved in by 12% of the width.
    path.moveTo(r.left() + r.width() * 0.12, r.top());
    path.lineTo(r.right(), r.center().y());
    path.lineTo(r.left() + r.width() * 0.12, r.bottom());
    path.closeSubpath();
    return path;
}

void FillSymbol(QPainter& p, const QPainterPath& path, const QColor& colour = kOffWhite) {
    // Pen and brush share one colour, so the round-joined outline softens the filled shape's
    // corners.
    p.setPen(QPen(colour, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(colour);
    p.drawPath(path);
}

QRectF CentreSquare(QSize size, double fraction) {
    // A square of the given fraction of the smaller side, centred above the 2-unit shadow strip at
    // the bottom.
    const double d = std::min(size.width(), size.height() - 2) * fraction;
    return QRectF((size.width() - d) / 2.0, (size.height() - 2 - d) / 2.0, d, d);
}

QImage PlayButton(QSize size, const Palette& palette, double scale) {
    return ShapedButton(
        size, Circle(size), palette,
        [&](QPainter& p) { FillSymbol(p, Triangle(CentreSquare(size, 0.38).translated(1, 0))); },
        scale);
}

QImage PauseButton(QSize size, double scale) {
    return ShapedButton(
        size, Circle(size), kOrange,
        [&](QPainter& p) {
            const QRectF r = CentreSquare(size, 0.36);
            p.setPen(Qt::NoPen);
            p.setBrush(kOffWhite);
            // Two bars, each 34% of the square's width, at its left and right edges.
            p.drawRoundedRect(QRectF(r.left(), r.top(), r.width() * 0.34, r.height()), 1, 1);
            p.drawRoundedRect(
                QRectF(r.right() - r.width() * 0.34, r.top(), r.width() * 0.34, r.height()), 1, 1);
        },
        scale);
}

QImage StopButton(QSize size, const Palette& palette, double scale) {
    return ShapedButton(
        size, Circle(size), palette,
        [&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(kOffWhite);
            // Stop is a single rounded square of 32% of the smaller side.
            p.drawRoundedRect(CentreSquare(size, 0.32), 1.5, 1.5);
        },
        scale);
}

// Start and end point: a bracket with a small flag on the side of the range.
QImage PointButton(QSize size, bool start, double scale) {
    return ShapedButton(
        size, Circle(size), kTeal,
        [&](QPainter& p) {
            const QRectF r = CentreSquare(size, 0.46);
            p.setPen(SymbolPen(2.4));
            p.setBrush(Qt::NoBrush);
            // Start puts the bracket's stroke 30% in from the left, with hooks and flag reaching
            // right. End mirrors it from the right edge.
            const double x = start ? r.left() + r.width() * 0.3 : r.right() - r.width() * 0.3;
            const double hook = start ? 4.0 : -4.0;
            QPainterPath bracket;
            bracket.moveTo(x + hook, r.top());
            bracket.lineTo(x, r.top());
            bracket.lineTo(x, r.bottom());
            bracket.lineTo(x + hook, r.bottom());
            p.drawPath(bracket);
            QPainterPath flag;
            const double fx = start ? x + 3.0 : x - 3.0;
            const double tip = start ? r.right() : r.left();
            // The flag is a 9-unit-tall triangle from 3 units off the stroke to the far side of
            // the square.
            flag.moveTo(fx, r.center().y() - 4.5);
            flag.lineTo(tip, r.center().y());
            flag.lineTo(fx, r.center().y() + 4.5);
            flag.closeSubpath();
            FillSymbol(p, flag);
        },
        scale);
}

QImage PlaySelectionButton(QSize size, double scale) {
    return ShapedButton(
        size, RoundedBox(size, 9), kPurple,
        [&](QPainter& p) {
            // Inset 8 units on the sides and top and 10 at the bottom, which leaves room for the
            // shadow.
            const QRectF r(8, 8, size.width() - 16.0, size.height() - 18.0);
            p.setPen(SymbolPen(2.2));
            p.setBrush(Qt::NoBrush);
            QPainterPath brackets;
            // Two square brackets with 3-unit hooks at the area's left and right edges enclose the
            // play triangle.
            brackets.moveTo(r.left() + 3, r.top());
            brackets.lineTo(r.left(), r.top());
            brackets.lineTo(r.left(), r.bottom());
            brackets.lineTo(r.left() + 3, r.bottom());
            brackets.moveTo(r.right() - 3, r.top());
            brackets.lineTo(r.right(), r.top());
            brackets.lineTo(r.right(), r.bottom());
            brackets.lineTo(r.right() - 3, r.bottom());
            p.drawPath(brackets);
            // The triangle is 80% of the area's height, centred between the brackets and moved one
            // unit right.
            const double d = r.height() * 0.8;
            FillSymbol(
                p, Triangle(QRectF(r.center().x() - d / 2.0 + 1, r.center().y() - d / 2.0, d, d)));
        },
        scale);
}

// `visible` is the part of the picture the button shows on the main window
// (the rest is cut off by the button's edges and left as a hole).
QImage WordButton(QSize size, QSize visible, const QPainterPath& shape, const Palette& palette,
                  const QString& word, int pixelSize,
                  const std::function<void(QPainter&, const QRectF&)>& symbol, double scale) {
    return ShapedButton(
        size, shape, palette,
        [&](QPainter& p) {
            // Word and symbol are centred in the shown part only, inset 2 units on top and sides
            // and 4 at the bottom, so nothing lands in the cut-off margin.
            const QRectF area(2, 2, visible.width() - 4.0, visible.height() - 6.0);
            IconAndWord(p, area, word, pixelSize, symbol);
        },
        scale);
}

// The two big round action buttons: a symbol above the word.
QImage ActionButton(QSize size, const Palette& palette, const QString& word,
                    const std::function<void(QPainter&, const QRectF&)>& symbol, double scale,
                    const QColor& outside = Qt::white) {
    return ShapedButton(
        size, Circle(size), palette,
        [&](QPainter& p) {
            // Symbol 36% of the width, starting 16% down; the word sits in an 18-unit band from
            // 56% of the height. For 80 x 80: a 28.8-unit symbol at y 12.8 and the word from y
            // 44.8.
            const double d = size.width() * 0.36;
            symbol(p, QRectF((size.width() - d) / 2.0, size.height() * 0.16, d, d));
            QFont font = ButtonFont(13);
            p.setFont(font);
            // Spans the full width so the word centres on the circle whatever its length.
            const QRectF text(0, size.height() * 0.56, size.width(), 18);
            p.setPen(QColor(0, 0, 0, 70));
            p.drawText(text.translated(0, 1), Qt::AlignCenter, word);
            p.setPen(kOffWhite);
            p.drawText(text, Qt::AlignCenter, word);
        },
        scale, outside);
}

// A fixed, made-up waveform: the picture is decoration, not the media's.
QImage Channel(const QColor& background, const QColor& grid, const QColor& waveTop,
               const QColor& waveBottom, double scale) {
    // Fixed at the size res::kBitmapChannelNormal and kBitmapChannelSelected record.
    const QSize size(520, 176);
    QImage picture(size * scale, QImage::Format_RGB32);
    picture.fill(background);
    QPainter p(&picture);
    p.scale(scale, scale);
    p.setPen(QPen(grid, 1));
    // Grid lines every 20 units; the horizontal ones start at y 8.
    for (int x = 0; x < size.width(); x += 20) {
        p.drawLine(x, 0, x, size.height() - 1);
    }
    for (int y = 8; y < size.height(); y += 20) {
        p.drawLine(0, y, size.width() - 1, y);
    }
    p.setPen(QPen(grid.darker(115), 1));
    // The centre line is drawn slightly darker than the grid.
    p.drawLine(0, size.height() / 2, size.width() - 1, size.height() / 2);

    QLinearGradient wave(0, 10, 0, size.height() / 2.0);
    wave.setColorAt(0.0, waveTop);
    wave.setColorAt(1.0, waveBottom);
    // Reflect spread mirrors the gradient about the centre line, so the bottom half shades from
    // the centre colour back to the top colour like the upper half.
    wave.setSpread(QGradient::ReflectSpread);
    p.setPen(QPen(QBrush(wave), 1));
    // A fixed seed and a linear congruential step make the noise the same on every run and at both
    // scales, so the 1x and 2x pictures show the same wave.
    unsigned seed = 12345u;
    const double centre = size.height() / 2.0;
    for (int x = 0; x < size.width(); ++x) {
        seed = seed * 1103515245u + 12345u;
        // Takes bits 16 to 30 of the seed, scaled to the range 0 to 1.
        const double noise = ((seed >> 16) & 0x7FFF) / 32767.0;
        const double envelope = 0.35 + 0.3 * std::sin(x / 37.0) * std::sin(x / 11.0 + 1.0) +
                                0.25 * std::sin(x / 83.0 + 2.0);
        // Clamped to 4%..92%, so every column shows some wave and none reaches the edges.
        const double amplitude =
            std::clamp(std::fabs(envelope) * (0.55 + 0.45 * noise), 0.04, 0.92);
        // Half-heights are measured from the centre, less 6 units of margin: at most 0.92 x 82
        // units.
        const double half = amplitude * (centre - 6);
        // Each column is a vertical line at the pixel centre, symmetric about the centre line.
        p.drawLine(QPointF(x + 0.5, centre - half), QPointF(x + 0.5, centre + half));
    }
    return picture;
}

// 3 x 173: a dark red line. The corner pixels share the top-left pixel's
// colour, which the slider treats as transparent, so the ends look rounded.
// Drawn pixel by pixel, each 1x pixel a square of `scale` pixels.
QImage Thumb(int scale) {
    // The scale is a whole number, and each 1x pixel becomes a block of scale by scale pixels.
    QImage picture(3 * scale, 173 * scale, QImage::Format_RGB32);
    const QRgb clear = qRgb(255, 0, 255);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const int column = x / scale;
            const int row = y / scale;
            // Corners are the outer columns of the first and last 1x rows. E.g. at scale 2, pixel
            // (5, 345) is column 2 of row 172, a corner.
            const bool corner = column != 1 && (row == 0 || row == 172);
            // The middle column is darker than the two sides.
            picture.setPixel(x, y,
                             corner        ? clear
                             : column == 1 ? qRgb(150, 0, 0)
                                           : qRgb(200, 40, 40));
        }
    }
    return picture;
}

// 48 x 16, three 16 x 16 images on magenta (the transparent colour): empty,
// unchecked box, checked box. Drawn without antialiasing against magenta so
// that no pink fringe survives the transparency.
QImage HeaderChecks(double scale) {
    QImage picture(QSize(48, 16) * scale, QImage::Format_RGB32);
    const QColor magenta(255, 0, 255);
    // Index 0 is left as bare magenta: the empty image.
    picture.fill(magenta);
    QPainter p(&picture);
    p.scale(scale, scale);
    const QColor border(84, 110, 122);
    for (int index = 1; index <= 2; ++index) {
        // Each box sits at offset 1 inside its 16-unit cell, so index 1 starts at x 17 and index 2
        // at x 33.
        const QRect box(index * 16 + 1, 1, 13, 13);
        p.setPen(border);
        p.setBrush(index == 1 ? QColor(250, 250, 250) : QColor(30, 136, 229));
        p.drawRect(box);
        if (index == 2) {
            // Antialiasing is used only for the tick, which lies inside the blue box, so its soft
            // edges blend into blue and never into magenta.
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(kOffWhite, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath tick;
            tick.moveTo(box.left() + 3.5, box.top() + 7.0);
            tick.lineTo(box.left() + 6.0, box.top() + 9.5);
            tick.lineTo(box.left() + 10.5, box.top() + 4.0);
            p.drawPath(tick);
            p.setRenderHint(QPainter::Antialiasing, false);
        }
    }
    p.end();
    // Converted to an 8-bit palette with threshold and avoid-dither flags, so pixels are mapped
    // rather than dithered.
    return picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
}

// Drawn on a 48-unit grid and scaled, so every icon size is drawn sharp
// rather than resampled from one picture.
QImage WindowIcon(int size = 48) {
    QImage picture(size, size, QImage::Format_ARGB32);
    // ARGB with a transparent fill, so the area outside the rounded square is see-through.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The scale maps the 48-unit grid to `size`; e.g. 16 gives a factor of 1/3.
    p.scale(size / 48.0, size / 48.0);
    QLinearGradient fill(0, 0, 0, 48);
    fill.setColorAt(0.0, kBlue.top);
    fill.setColorAt(1.0, kBlue.bottom);
    p.setPen(QPen(kBlue.outline, 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(1.5, 1.5, 45, 45), 10, 10);
    // The selection band and the waveform: what the program is about.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 183, 77, 200));
    // The band spans the middle bars, behind the waveform drawn next.
    p.drawRect(QRectF(17, 8, 14, 32));
    p.setPen(QPen(kOffWhite, 2.4, Qt::SolidLine, Qt::RoundCap));
    // Nine bar heights, each bar centred on y 24 and placed 4 units apart from x 8 to x 40.
    const double heights[] = {6, 12, 20, 28, 16, 24, 10, 18, 8};
    for (int i = 0; i < 9; ++i) {
        const double x = 8 + i * 4.0;
        p.drawLine(QPointF(x, 24 - heights[i] / 2), QPointF(x, 24 + heights[i] / 2));
    }
    return picture;
}

// 32 x 32 pointing hand; its hot spot is the tip of the index finger (12, 1).
QImage HandCursor(double scale) {
    // Transparent ARGB, so only the hand's outline and fill show as the cursor.
    QImage picture(QSize(32, 32) * scale, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath hand;
    hand.moveTo(10, 3);
    hand.cubicTo(10, 0.5, 14, 0.5, 14, 3);  // index finger tip
    hand.lineTo(14, 12);
    hand.cubicTo(14, 10, 18, 10, 18, 12.5);  // middle finger
    hand.cubicTo(18, 11, 22, 11, 22, 13.5);  // ring finger
    hand.cubicTo(22, 12, 26, 12, 26, 14.5);  // little finger
    hand.lineTo(26, 21);
    hand.cubicTo(26, 26, 23, 29, 18, 29);
    hand.lineTo(14, 29);
    hand.cubicTo(11, 29, 9, 27, 7, 24);
    hand.lineTo(3.5, 18);
    hand.cubicTo(2.5, 16, 5, 14.5, 6.5, 16);
    hand.lineTo(10, 19);
    hand.closeSubpath();
    p.setPen(QPen(Qt::black, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(254, 254, 254));
    p.drawPath(hand);
    p.setPen(QPen(Qt::black, 1.0, Qt::SolidLine, Qt::RoundCap));
    // Two short lines mark the gaps between the middle, ring and little fingers.
    p.drawLine(QPointF(18, 13), QPointF(18, 19));
    p.drawLine(QPointF(22, 14), QPointF(22, 19));
    return picture;
}

// Saves as FOLDER/ID.png, or FOLDER/ID@2x.png for the picture at twice the size.
bool Save(const QImage& picture, const QString& folder, int id, int scale) {
    QImage stored = picture;
    // RGB32 pictures are stored as 24-bit RGB. The other formats, the ARGB icon and cursor and the
    // indexed header checks, are saved as they are.
    if (picture.format() == QImage::Format_RGB32) {
        stored = picture.convertToFormat(QImage::Format_RGB888);  // 24-bit
    }
    const QString suffix = scale == 1 ? QString(".png") : QString("@%1x.png").arg(scale);
    const QString path = QDir(folder).filePath(QString::number(id) + suffix);
    if (!stored.save(path, "PNG")) {
        std::fprintf(stderr, "drawresources: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// The desktop icon at the hicolor theme's sizes, as
// FOLDER/<size>x<size>/apps/NAME.png.
bool SaveThemeIcons(const QString& folder, const QString& name) {
    // Each size is drawn at that size directly. The loop stops at the first size that cannot be
    // written, and sizes already written stay.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString sizeFolder = QDir(folder).filePath(QString("%1x%1/apps").arg(size));
        const QString path = QDir(sizeFolder).filePath(name + ".png");
        if (!QDir().mkpath(sizeFolder) || !WindowIcon(size).save(path, "PNG")) {
            std::fprintf(stderr, "drawresources: cannot write %s\n", qPrintable(path));
            return false;
        }
    }
    return true;
}

}  // namespace

//   drawresources OUTPUT_FOLDER              the numbered pictures
//   drawresources --icons FOLDER NAME        the desktop icon in every theme size
int main(int argc, char** argv) {
    // --icons is accepted only with exactly FOLDER and NAME after it; otherwise only a single
    // argument, the numbered-pictures form, is accepted.
    const bool icons = argc == 4 && std::string(argv[1]) == "--icons";
    if (argc != 2 && !icons) {
        std::fprintf(stderr, "usage: drawresources OUTPUT_FOLDER | --icons FOLDER NAME\n");
        // Exit code 2 means bad arguments; 1 means a folder or file could not be written.
        return 2;
    }
    // Created after the argument check and before any drawing, since fonts and text painting need
    // a GUI application.
    QGuiApplication app(argc, argv);
    if (icons) {
        return SaveThemeIcons(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])) ? 0
                                                                                                : 1;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "drawresources: cannot create %s\n", argv[1]);
        return 1;
    }

    // Picture sizes, and the part of each that its button on the main window
    // shows (the buttons are laid out in dialog units and cut the picture).
    const QSize add(118, 52), addShown(110, 52);
    const QSize remove(114, 48), removeShown(106, 48);
    const QSize howTo(108, 53), howToShown(106, 49);
    const QSize setting(116, 38), settingShown(105, 38);
    const QSize browse(82, 31);
    const QSize findTarget(95, 32), findTargetShown(91, 32);
    const QSize round(80, 80);
    // An id with a drawing function of the scale, so each picture is drawn at both sizes from one
    // description.
    struct Entry {
        int id;
        std::function<QImage(double scale)> draw;
    };
    const Entry entries[] = {
        {res::kBitmapAdd,
         [&](double k) {
             return WordButton(add, addShown, Pill(addShown), kGreen, "Add", 20, PlusSymbol, k);
         }},
        {res::kBitmapRemove,
         [&](double k) {
             return WordButton(remove, removeShown, Pill(removeShown), kRed, "Remove", 18,
                               MinusSymbol, k);
         }},
        {res::kBitmapHowTo,
         [&](double k) {
             return WordButton(howTo, howToShown, Pill(howToShown), kTeal, "How to", 17,
                               QuestionSymbol, k);
         }},
        {res::kBitmapSetting,
         [&](double k) {
             return WordButton(setting, settingShown, Pill(settingShown), kSlate, "Setting", 16,
                               GearSymbol, k);
         }},
        {res::kBitmapBrowse,
         [&](double k) {
             return WordButton(browse, browse, RoundedBox(browse, 8), kIndigo, "Browse", 13,
                               FolderSymbol, k);
         }},
        {res::kBitmapFindTarget,
         [&](double k) {
             return WordButton(findTarget, findTargetShown, RoundedBox(findTargetShown, 8), kIndigo,
                               "Find Target", 12, OpenFolderSymbol, k);
         }},
        {res::kBitmapConvert,
         [&](double k) { return ActionButton(round, kOrange, "Convert", ScissorsSymbol, k); }},
        // Merge is the one button that is not cut to its shape: its corners
        // are the window's colour instead of holes.
        {res::kBitmapMerge,
         [&](double k) {
             return ActionButton(round, kBlue, "Merge", MergeSymbol, k, kWindowBackground);
         }},
        {res::kBitmapHidden,
         [](double k) {
             // The circle is sized for a 50 x 47 box (a 42-unit diameter), so it and its shadow
             // end before the picture's bottom rows.
             return ShapedButton(
                 QSize(50, 50), Circle(QSize(50, 47)), kSlate,
                 [](QPainter& p) { InfoSymbol(p, QRectF(10, 7, 30, 30)); }, k);
         }},
        {res::kBitmapPlayDisabled, [](double k) { return PlayButton(QSize(35, 33), kGrey, k); }},
        {res::kBitmapPlayReady, [](double k) { return PlayButton(QSize(36, 34), kBlue, k); }},
        {res::kBitmapPlaying, [](double k) { return PauseButton(QSize(34, 32), k); }},
        {res::kBitmapStopDisabled, [](double k) { return StopButton(QSize(34, 33), kGrey, k); }},
        {res::kBitmapStopReady, [](double k) { return StopButton(QSize(33, 32), kRed, k); }},
        {res::kBitmapStartPoint, [](double k) { return PointButton(QSize(36, 34), true, k); }},
        {res::kBitmapEndPoint, [](double k) { return PointButton(QSize(35, 33), false, k); }},
        {res::kBitmapPlaySelection, [](double k) { return PlaySelectionButton(QSize(40, 35), k); }},
        {res::kBitmapChannelNormal,
         [](double k) {
             return Channel(QColor(240, 248, 220), QColor(212, 230, 180), QColor(130, 170, 70),
                            QColor(80, 130, 40), k);
         }},
        {res::kBitmapChannelSelected,
         [](double k) {
             return Channel(QColor(234, 237, 242), QColor(206, 212, 222), QColor(66, 150, 245),
                            QColor(20, 90, 190), k);
         }},
        {res::kBitmapThumb, [](double k) { return Thumb(static_cast<int>(k)); }},
        {res::kBitmapHeaderCheck, [](double k) { return HeaderChecks(k); }},
        {res::kIconWindow, [](double k) { return WindowIcon(static_cast<int>(48 * k)); }},
        {res::kCursorHand, [](double k) { return HandCursor(k); }},
    };
    for (const Entry& entry : entries) {
        // Every entry is saved at scale 1 and then at scale 2.
        for (const int scale : {1, 2}) {
            // The first failed save ends the run with exit 1; files already written stay.
            if (!Save(entry.draw(scale), folder, entry.id, scale)) {
                return 1;
            }
        }
    }
    return 0;
}
