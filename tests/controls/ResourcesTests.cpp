#include <gtest/gtest.h>

#include <QFile>
#include <QUrl>

#include "Resources.h"

namespace {

struct PictureCase {
    int id;
    int width;
    int height;
};

// The dialogs are laid out around these sizes.
TEST(Resources, EveryPictureLoadsByNumberAtItsSize) {
    const PictureCase cases[] = {
        {178, 118, 52},  {186, 80, 80},   {188, 114, 48}, {191, 50, 50}, {199, 82, 31},
        {204, 95, 32},   {254, 108, 53},  {262, 32, 32},  {266, 48, 48}, {292, 48, 16},
        {295, 80, 80},   {301, 35, 33},   {302, 36, 34},  {303, 34, 33}, {304, 33, 32},
        {306, 520, 176}, {307, 520, 176}, {308, 3, 173},  {310, 34, 32}, {320, 36, 34},
        {321, 35, 33},   {325, 40, 35},   {326, 116, 38},
    };
    // Each also drawn at twice the size, for screens of a higher pixel ratio
    // (1.25 and 1.5 shrink that one), with the same size in logical pixels.
    for (const PictureCase& c : cases) {
        for (const qreal ratio : {1.0, 1.5, 2.0}) {
            const QPixmap picture = LoadBitmapResource(c.id, ratio);
            ASSERT_FALSE(picture.isNull()) << c.id << " at " << ratio;
            const qreal stored = ratio > 1.0 ? 2.0 : 1.0;
            EXPECT_EQ(picture.devicePixelRatio(), stored) << c.id << " at " << ratio;
            EXPECT_EQ(picture.size(), QSize(c.width, c.height) * stored) << c.id << " at " << ratio;
        }
    }
    EXPECT_TRUE(LoadBitmapResource(290).isNull()) << "290 is not one of the pictures";
    EXPECT_TRUE(LoadBitmapResource(290, 2.0).isNull());
}

// A shaped button is cut along its pure white pixels: the corners of every
// button picture must be holes and its middle solid, or the button would show
// a white box or have a hole in the middle.
TEST(Resources, ButtonPicturesAreWhiteOnlyOutsideTheirShape) {
    const int buttons[] = {178, 186, 188, 191, 199, 204, 254, 301,
                           302, 303, 304, 310, 320, 321, 325, 326};
    for (const qreal ratio : {1.0, 2.0}) {
        for (int id : buttons) {
            SCOPED_TRACE(ratio);
            const QImage picture = LoadBitmapImage(id, ratio).convertToFormat(QImage::Format_RGB32);
            ASSERT_FALSE(picture.isNull()) << id;
            EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 255, 255)) << id;
            EXPECT_EQ(picture.pixel(picture.width() - 1, 0), qRgb(255, 255, 255)) << id;
            const QRect middle(picture.width() / 4, picture.height() / 4, picture.width() / 2,
                               picture.height() / 3);
            for (int y = middle.top(); y <= middle.bottom(); ++y) {
                for (int x = middle.left(); x <= middle.right(); ++x) {
                    ASSERT_NE(picture.pixel(x, y), qRgb(255, 255, 255))
                        << id << " has a hole at " << x << "," << y;
                }
            }
        }
    }
}

// Merge is never cut to its shape, so its corners must blend into the window
// instead of showing white.
TEST(Resources, UnshapedMergePictureHasTheWindowColourInItsCorners) {
    const QImage merge = LoadBitmapImage(res::kBitmapMerge).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(merge.pixel(0, 0), QRgb(0xFF000000 | res::kWindowBackgroundRgb));
    EXPECT_EQ(merge.pixel(79, 79), QRgb(0xFF000000 | res::kWindowBackgroundRgb));
}

TEST(Resources, HeaderCheckImagesUseMagentaAsTheirTransparentColour) {
    const QImage strip = LoadBitmapImage(res::kBitmapHeaderCheck);
    ASSERT_EQ(strip.format(), QImage::Format_Indexed8);
    const QImage pixels = strip.convertToFormat(QImage::Format_RGB32);
    const QRgb magenta = qRgb(255, 0, 255);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            ASSERT_EQ(pixels.pixel(x, y), magenta) << "image 0 is empty";
        }
    }
    // The two boxes differ in their middle (empty box against a checked one).
    EXPECT_NE(pixels.pixel(16 + 7, 7), magenta);
    EXPECT_NE(pixels.pixel(16 + 7, 7), pixels.pixel(32 + 7, 8));
    EXPECT_EQ(pixels.pixel(16, 0), magenta);
}

TEST(Resources, HowToPageIsAFileUrlOfAnExistingPage) {
    const QUrl url(HowToPageUrl());
    ASSERT_TRUE(url.isLocalFile()) << HowToPageUrl().toStdString();
    QFile page(url.toLocalFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    EXPECT_TRUE(text.contains("MP3 Cutter"));
    EXPECT_TRUE(text.contains("MP3 Joiner"));
    EXPECT_TRUE(text.contains("song(0).mp3"));
}

TEST(Resources, HandCursorHasItsHotSpotOnTheFingerTip) {
    const QCursor cursor = LoadCursorResource(res::kCursorHand);
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(12, 1));
    EXPECT_EQ(LoadCursorResource(999).shape(), Qt::ArrowCursor);
}

}  // namespace
