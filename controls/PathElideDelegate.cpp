#include "PathElideDelegate.h"

#include <QFontMetrics>
#include <QStyle>

QString PathElideDelegate::ElidePath(const QString& path, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(path) <= width) return path;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return metrics.elidedText(path, Qt::ElideMiddle, width);
    const QString name = path.mid(slash);  // with its leading '/'
    const int room = width - metrics.horizontalAdvance(name);
    // Below a few characters of folder, the folder is better left out whole.
    if (room < metrics.horizontalAdvance(QStringLiteral("/\u2026"))) {
        return metrics.elidedText(QStringLiteral("\u2026") + name, Qt::ElideMiddle, width);
    }
    return metrics.elidedText(path.left(slash), Qt::ElideMiddle, room) + name;
}

void PathElideDelegate::initStyleOption(QStyleOptionViewItem* option,
                                        const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->text.isEmpty() || option->widget == nullptr) return;
    // The room the style leaves for the text: the cell less its decorations
    // (a check box) and the text margins.
    const QStyle* style = option->widget->style();
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, option, option->widget);
    const int margin =
        style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option->widget) + 1;
    option->text = ElidePath(option->text, option->fontMetrics, text.width() - 2 * margin);
}
