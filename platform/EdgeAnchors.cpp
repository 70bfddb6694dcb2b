/*
 * Records each widget's geometry at a base window size. Apply later shifts or resizes each one by
 * the new size minus the base, according to its flags.
 */
#include "EdgeAnchors.h"

#include <algorithm>

namespace platform {

void EdgeAnchors::Add(QWidget* widget, unsigned anchors) {
    // The geometry is captured now, so Add must run after the widget is placed for the base size.
    if (widget != nullptr) m_entries.push_back({widget, widget->geometry(), anchors});
}

QRect EdgeAnchors::Place(const QRect& base, unsigned anchors, QSize delta) {
    QRect placed = base;
    if (anchors & kFollowRight) placed.translate(delta.width(), 0);
    if (anchors & kFollowBottom) placed.translate(0, delta.height());
    if (anchors & kGrowWidth) placed.setWidth(std::max(0, base.width() + delta.width()));
    if (anchors & kGrowHeight) placed.setHeight(std::max(0, base.height() + delta.height()));
    return placed;
}

void EdgeAnchors::Apply(QSize size) const {
    const QSize delta = size - m_base;
    for (const Entry& entry : m_entries) {
        // QPointer becomes null when a widget is destroyed, and such entries are skipped.
        if (entry.widget) entry.widget->setGeometry(Place(entry.base, entry.anchors, delta));
    }
}

}  // namespace platform
