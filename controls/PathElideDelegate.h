#pragma once

#include <QStyledItemDelegate>

// Draws a cell holding a file path so that its file name stays whole: when
// the path is too wide, the folder part is shortened in its middle
// ("/home/us…/Music/song.mp3"), and only a file name wider than the cell
// itself is shortened too.
class PathElideDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // `path` made to fit `width` pixels of `metrics`, as the cell shows it.
    static QString ElidePath(const QString& path, const QFontMetrics& metrics, int width);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
