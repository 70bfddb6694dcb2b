// Run with QT_SCALE_FACTOR=2 (see CMakeLists.txt): every picture a control
// draws must be the one drawn at twice the size, shown pixel for pixel, not
// the 1x picture enlarged (soft, or blocky).
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTest>
#include <functional>
#include <memory>

#include "CBitmapSlider.h"
#include "CCheckListCtrl.h"
#include "CControlButton.h"
#include "QtAppEnvironment.h"
#include "ResourceIds.h"
#include "Resources.h"
#include "Waveform.h"

static auto* const kQtEnv = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);

namespace {

// Pixels of `shown` (a grab at ratio 2) that differ from `picture` (drawn at
// twice the size) over `area` (in the picture's pixels), skipping pure white
// (a hole of a shaped button, which shows whatever is behind it).
int DifferingPixels(const QImage& shown, const QImage& picture, const QRect& area) {
    const QImage a = shown.convertToFormat(QImage::Format_RGB32);
    const QImage b = picture.convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb expected = b.pixel(x, y) & 0xFFFFFF;
            if (expected == 0xFFFFFF) continue;
            if ((a.pixel(x, y) & 0xFFFFFF) != expected) ++differing;
        }
    }
    return differing;
}

TEST(ScaledPictures, TheScreenHasARatioOfTwo) {
    QWidget probe;
    ASSERT_EQ(probe.devicePixelRatioF(), 2.0) << "the test must run with QT_SCALE_FACTOR=2";
}

// The buttons as the window makes them: shaped or not, large and small.
TEST(ScaledPictures, ButtonsShowTheirPictureAtTwiceTheSize) {
    const struct {
        int id;
        bool shaped;
    } cases[] = {
        {res::kBitmapAdd, true},        {res::kBitmapConvert, true},
        {res::kBitmapMerge, false},     {res::kBitmapPlayReady, true},
        {res::kBitmapStartPoint, true}, {res::kBitmapFindTarget, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const QImage picture = LoadBitmapImage(c.id, 2.0);
        ASSERT_EQ(picture.devicePixelRatio(), 2.0);
        const QSize logical = LoadBitmapImage(c.id).size();
        ASSERT_EQ(picture.size(), logical * 2);

        QWidget window;
        window.resize(logical + QSize(20, 20));
        auto* button = new CControlButton(&window);
        if (c.shaped) button->SetShapeFromBitmap(c.id);
        button->LoadStateBitmaps(c.id, c.id, c.id, c.id);
        button->setGeometry(QRect(QPoint(10, 10), button->sizeHint()));
        button->setFocusPolicy(Qt::NoFocus);  // no focus ring over the picture
        EXPECT_EQ(button->sizeHint(), logical) << "the layout is in logical pixels";
        EXPECT_EQ(button->NormalPicture().devicePixelRatio(), 2.0);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        const QImage shown = button->grab().toImage();
        ASSERT_EQ(shown.size(), logical * 2);
        EXPECT_EQ(DifferingPixels(shown, picture, picture.rect()), 0);
    }
}

TEST(ScaledPictures, TheSliderShowsItsPicturesAtTwiceTheSize) {
    CBitmapSlider slider;
    ASSERT_TRUE(slider.LoadChannelBitmaps());
    ASSERT_TRUE(slider.LoadThumbBitmaps());
    const QSize logical = LoadBitmapImage(res::kBitmapChannelSelected).size();
    EXPECT_EQ(slider.size(), logical) << "the slider keeps the picture's logical size";
    slider.SetFocusRectEnabled(false);
    slider.SetRange(0, 1000);
    slider.SetPos(500);
    slider.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));

    const QImage shown = slider.grab().toImage();
    const QImage channel = LoadBitmapImage(res::kBitmapChannelSelected, 2.0);
    ASSERT_EQ(shown.size(), channel.size());
    // The left third of the channel, away from the thumb in the middle.
    EXPECT_EQ(DifferingPixels(shown, channel, QRect(0, 0, channel.width() / 3, channel.height())),
              0);
    // The thumb keeps its logical width of 3: its dark middle column is 2 pixels wide.
    int dark = 0;
    for (int x = 0; x < shown.width(); ++x)
        dark += QColor(shown.pixel(x, 100)) == QColor(150, 0, 0);
    EXPECT_EQ(dark, 2);
}

// A file's waveform is drawn with a column of its own for every pixel of the
// screen: with peaks that change from block to block, neighbouring pixels of
// one logical column differ, where an enlarged 1x picture repeats each column.
TEST(ScaledPictures, TheWaveformHasAColumnForEveryPixel) {
    constexpr int kRate = 44100;
    const int block = Waveform::BaseBlockFor(kRate);
    constexpr int kBlocks = 4096;
    auto waveform = std::make_shared<Waveform>();
    waveform->Start(kRate, int64_t{kBlocks} * block);
    std::vector<WavePeak> peaks;
    unsigned seed = 1;
    for (int i = 0; i < kBlocks; ++i) {
        seed = seed * 1103515245u + 12345u;
        const auto height = static_cast<int8_t>(10 + (seed >> 16) % 110);
        peaks.push_back({static_cast<int8_t>(-height), height, static_cast<uint8_t>(height / 2)});
    }
    waveform->Append(peaks);
    waveform->Finish(nullptr, int64_t{kBlocks} * block);

    CBitmapSlider slider;
    slider.resize(400, 120);
    slider.SetFocusRectEnabled(false);
    slider.SetRange(0, 1000);
    slider.SetWaveform(waveform);
    slider.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));

    const QImage shown = slider.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.width(), 800);
    // Pixel columns 2x and 2x + 1 share logical column x; count the pairs
    // that differ anywhere from top to bottom.
    int differingPairs = 0;
    for (int x = 0; x + 1 < shown.width(); x += 2) {
        for (int y = 0; y < shown.height(); ++y) {
            if (shown.pixel(x, y) != shown.pixel(x + 1, y)) {
                ++differingPairs;
                break;
            }
        }
    }
    EXPECT_GT(differingPairs, shown.width() / 4);
}

TEST(ScaledPictures, TheListsHeaderBoxHasItsPictureAtTwiceTheSize) {
    CCheckListCtrl list;
    list.setHeaderLabels({"Source File", "Duration"});
    ASSERT_TRUE(list.InitHeaderCheck());
    const QPixmap box = list.headerItem()->icon(0).pixmap(QSize(16, 16), 2.0);
    EXPECT_EQ(box.devicePixelRatio(), 2.0);
    EXPECT_EQ(box.size(), QSize(32, 32));
}

}  // namespace
