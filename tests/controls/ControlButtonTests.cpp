#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "CControlButton.h"
#include "Resources.h"

namespace {

QImage Picture(int w, int h, QColor fill) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// Regions built from different rectangle lists may cover the same pixels.
bool SameArea(const QRegion& a, const QRegion& b) {
    return a.xored(b).isEmpty();
}

TEST(RegionFromBitmap, PureWhitePixelsAreHoles) {
    EXPECT_FALSE(RegionFromBitmap(QImage()).has_value());

    const std::optional<QRegion> solid = RegionFromBitmap(Picture(7, 5, QColor(200, 0, 0)));
    ASSERT_TRUE(solid.has_value());
    EXPECT_TRUE(SameArea(*solid, QRegion(0, 0, 7, 5)));

    const std::optional<QRegion> white = RegionFromBitmap(Picture(7, 5, Qt::white));
    ASSERT_TRUE(white.has_value());
    EXPECT_TRUE(white->isEmpty());

    // One isolated white pixel; a near-white one (no tolerance) stays inside.
    QImage image = Picture(7, 5, QColor(10, 120, 200));
    image.setPixel(3, 2, qRgb(255, 255, 255));
    image.setPixel(5, 4, qRgb(254, 255, 255));
    const std::optional<QRegion> holed = RegionFromBitmap(image);
    ASSERT_TRUE(holed.has_value());
    EXPECT_TRUE(SameArea(*holed, QRegion(0, 0, 7, 5).subtracted(QRegion(3, 2, 1, 1))));
    EXPECT_FALSE(holed->contains(QPoint(3, 2)));
    EXPECT_TRUE(holed->contains(QPoint(4, 2)));
    EXPECT_TRUE(holed->contains(QPoint(5, 4)));
}

// A picture drawn at twice the size gives its shape in logical pixels: one
// coloured pixel of the four makes the logical pixel solid, so the finer
// picture's edge is never cut off by the mask.
TEST(RegionFromBitmap, APictureAtTwiceTheSizeIsShapedInLogicalPixels) {
    QImage image = Picture(8, 4, Qt::white);
    image.setDevicePixelRatio(2.0);
    image.setPixel(1, 1, qRgb(200, 0, 0));  // one of four in logical (0, 0)
    image.setPixel(4, 2, qRgb(200, 0, 0));  // logical (2, 1)
    image.setPixel(5, 3, qRgb(200, 0, 0));  // the same logical pixel
    const std::optional<QRegion> shape = RegionFromBitmap(image);
    ASSERT_TRUE(shape.has_value());
    EXPECT_TRUE(SameArea(*shape, QRegion(0, 0, 1, 1).united(QRegion(2, 1, 1, 1))));
}

// A parent window holding one button at (10, 10), shown so that clicks go
// through the window system's hit-testing (which respects the shape).
struct ShapedButtonWindow {
    QWidget window;
    CControlButton* button = new CControlButton(&window);

    explicit ShapedButtonWindow(const QImage& shape) {
        window.resize(60, 60);
        button->setGeometry(10, 10, 20, 20);
        button->SetShape(shape);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void ClickAt(QPoint windowPoint) {
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, windowPoint);
    }
};

TEST(ControlButton, ClickThroughAHoleDoesNotPress) {
    QImage shape = Picture(20, 20, QColor(30, 100, 200));
    shape.setPixel(5, 5, qRgb(255, 255, 255));
    ShapedButtonWindow fixture(shape);
    QSignalSpy clicked(fixture.button, &QAbstractButton::clicked);

    fixture.ClickAt({15, 15});  // the hole
    EXPECT_EQ(clicked.count(), 0);
    fixture.ClickAt({16, 15});
    EXPECT_EQ(clicked.count(), 1);
}

TEST(ControlButton, AllWhiteShapeTakesNoClicks) {
    ShapedButtonWindow fixture(Picture(20, 20, Qt::white));
    QSignalSpy clicked(fixture.button, &QAbstractButton::clicked);
    for (QPoint point : {QPoint(10, 10), QPoint(20, 20), QPoint(29, 29)}) {
        fixture.ClickAt(point);
    }
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_TRUE(fixture.button->IsShaped());
}

TEST(ControlButton, UnloadableShapeLeavesTheButtonWhole) {
    ShapedButtonWindow fixture{QImage()};
    QSignalSpy clicked(fixture.button, &QAbstractButton::clicked);
    fixture.ClickAt({15, 15});
    EXPECT_EQ(clicked.count(), 1);
}

QImage Shot(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage Expected(int id, QSize size) {
    return LoadBitmapImage(id).convertToFormat(QImage::Format_RGB32).copy(QRect(QPoint(), size));
}

// Pictures: normal 301, hover 302, pressed 310, cut to a 34 x 32 button.
TEST(ControlButton, ShowsNormalHoverAndPressedPictures) {
    CControlButton button;
    button.resize(34, 32);
    button.LoadStateBitmaps(302, 301, 310, 303);
    const QSize size = button.size();
    EXPECT_EQ(Shot(button), Expected(301, size));

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&button, &enter);
    EXPECT_FALSE(button.IsHovered()) << "hover only after the pointer rests";
    for (int i = 0; i < 100 && !button.IsHovered(); ++i) {
        QTest::qWait(10);
    }
    ASSERT_TRUE(button.IsHovered());
    EXPECT_EQ(Shot(button), Expected(302, size));

    button.setDown(true);
    EXPECT_EQ(Shot(button), Expected(310, size));
    button.setDown(false);
    EXPECT_EQ(Shot(button), Expected(302, size)) << "released inside: hover again";

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_FALSE(button.IsHovered());
    EXPECT_EQ(Shot(button), Expected(301, size));
}

// A picture larger than the button is cut at the right and bottom, not scaled.
TEST(ControlButton, PictureIsCutNotScaled) {
    CControlButton button;
    button.resize(50, 20);
    button.LoadStateBitmaps(178, 178, 178, 178);
    EXPECT_EQ(Shot(button), Expected(178, button.size()));
}

}  // namespace
