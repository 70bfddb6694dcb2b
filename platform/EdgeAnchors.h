#pragma once

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <vector>

namespace platform {

// How a control follows its window's size, relative to the size it was laid
// out for: it keeps its distance to the right and/or bottom edge, or it grows
// with the window in width and/or height. Controls without flags keep their
// place relative to the top-left corner.
enum Anchor : unsigned {
    kKeepLeftTop = 0,
    kFollowRight = 1u << 0,
    kFollowBottom = 1u << 1,
    kGrowWidth = 1u << 2,
    kGrowHeight = 1u << 3,
};

// Lays out controls placed for one window size (the base) again for
// another. A window smaller than the base shrinks the growing controls by
// as much; they are never made smaller than zero.
class EdgeAnchors {
public:
    // The window size the controls' current geometries were laid out for.
    void SetBaseSize(QSize size) { m_base = size; }
    QSize BaseSize() const { return m_base; }
    // Takes `widget`'s current geometry as its place at the base size.
    void Add(QWidget* widget, unsigned anchors);
    // Places every control for a window of `size`.
    void Apply(QSize size) const;
    // Where `base` goes for a window of `size` with these anchors.
    static QRect Place(const QRect& base, unsigned anchors, QSize delta);

private:
    struct Entry {
        QPointer<QWidget> widget;
        QRect base;
        unsigned anchors;
    };
    QSize m_base;
    std::vector<Entry> m_entries;
};

}  // namespace platform
