#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "CMemDC.h"

namespace {

// Drawing through the surface lands at the target's coordinates, only inside
// its rectangle, and only once the surface is gone; the rest of the rectangle
// takes the target painter's background colour.
TEST(MemDC, CopiesItsRectangleToTheTargetWhenDone) {
    QImage target(20, 10, QImage::Format_RGB32);
    target.fill(QColor(200, 0, 0));
    {
        QPainter painter(&target);
        painter.setBackground(QColor(0, 200, 0));
        {
            CMemDC memDC(painter, QRect(5, 2, 10, 5));
            memDC.painter().fillRect(QRect(6, 3, 2, 2), QColor(0, 0, 200));
            memDC.painter().fillRect(QRect(0, 0, 20, 1), QColor(0, 0, 200));  // outside
            EXPECT_EQ(target.pixel(6, 3), qRgb(200, 0, 0)) << "nothing shown before the end";
        }
    }
    EXPECT_EQ(target.pixel(6, 3), qRgb(0, 0, 200));
    EXPECT_EQ(target.pixel(5, 2), qRgb(0, 200, 0));
    EXPECT_EQ(target.pixel(14, 6), qRgb(0, 200, 0));
    EXPECT_EQ(target.pixel(4, 2), qRgb(200, 0, 0));
    EXPECT_EQ(target.pixel(15, 2), qRgb(200, 0, 0));
    EXPECT_EQ(target.pixel(5, 0), qRgb(200, 0, 0));
}

}  // namespace
