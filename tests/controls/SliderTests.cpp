#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QSignalSpy>
#include <climits>
#include <memory>

#include "CBitmapSlider.h"
#include "DialogTemplate.h"
#include "QtAppEnvironment.h"
#include "Resources.h"
#include "WidgetEvents.h"

// This binary's one QApplication.
static auto* const kQtEnv = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);

namespace {

constexpr int kSliderId = 1140;

// The slider as the main window sets it up: 520 x 176 channel, 3-pixel thumb,
// margins left 0, top -1, right 2, range 0..1000.
std::unique_ptr<CBitmapSlider> ProgramSlider() {
    auto slider = std::make_unique<CBitmapSlider>();
    platform::ControlSpec spec;
    spec.id = kSliderId;
    spec.kind = platform::ControlKind::Custom;
    platform::PlaceControl(slider.get(), spec);
    EXPECT_TRUE(slider->LoadChannelBitmaps());
    EXPECT_TRUE(slider->LoadThumbBitmaps());
    slider->SetFocusRectEnabled(false);
    slider->SetMargins(0, -1, 2, 0);
    slider->SetRange(0, 1000);
    slider->SetPos(0);
    return slider;
}

struct MappingCase {
    SliderScale scale;
    int value;
    int pixel;
};

TEST(SliderScale, ValueAndPixelMapBothWays) {
    const SliderScale program{0, 1000, 520, 3, 0, 2};
    const MappingCase toPixel[] = {
        {program, 0, 1},
        {program, 1000, 516},
        {program, 500, 258},
        {program, 1, 1},
        {program, 2, 2},
        {program, -50, -24},
        {{0, 10000, 520, 3, 0, 2}, 10000, 516},
        {{10, 10, 520, 3, 0, 2}, 10, 1},  // empty range: first column
        {{10, 10, 520, 3, 0, 2}, 99, 1},
    };
    for (const MappingCase& c : toPixel) {
        EXPECT_EQ(SliderPosToPixel(c.scale, c.value), c.pixel) << "value " << c.value;
    }
    const MappingCase toValue[] = {
        {program, 0, 1},
        {program, 1000, 516},
        {program, 1001, 517},
        {program, 774, 400},
        {program, -1, 0},
        {{10, 10, 520, 3, 0, 2}, 10, 300},  // empty range: every pixel is min
        {{0, 1000, 5, 3, 0, 2}, 0, 3},      // no travel at all
    };
    for (const MappingCase& c : toValue) {
        EXPECT_EQ(SliderPixelToPos(c.scale, c.pixel), c.value) << "pixel " << c.pixel;
    }
    // Extreme ranges saturate instead of overflowing.
    EXPECT_EQ(SliderPosToPixel({INT_MIN, INT_MAX, 520, 3, 0, 2}, INT_MAX), 516);
    EXPECT_EQ(SliderPixelToPos({0, INT_MAX, 520, 3, 0, 2}, INT_MAX), INT_MAX);
}

TEST(BitmapSlider, LoadingSizesTheControlToTheChannel) {
    auto slider = ProgramSlider();
    EXPECT_EQ(slider->size(), QSize(520, 176));
    EXPECT_EQ(slider->PosToPixel(0), 1);
    EXPECT_EQ(slider->PosToPixel(1000), 516);

    CBitmapSlider missing;
    missing.resize(40, 20);
    EXPECT_FALSE(missing.LoadChannelBitmaps(306, 9999));
    EXPECT_FALSE(missing.LoadThumbBitmaps(9999, 308));
    EXPECT_EQ(missing.size(), QSize(40, 20));
}

TEST(BitmapSlider, SettersClampToMaxThenMin) {
    auto slider = ProgramSlider();
    slider->SetPos(1500);
    EXPECT_EQ(slider->GetPos(), 1000);
    slider->SetPos(-3);
    EXPECT_EQ(slider->GetPos(), 0);
    slider->SetStartMarker(2000);
    slider->SetEndMarker(-1);
    EXPECT_EQ(slider->GetStartMarker(), 1000);
    EXPECT_EQ(slider->GetEndMarker(), 0);
    // A reversed range ends on min, because max is applied first.
    slider->SetRange(100, 50);
    slider->SetPos(75);
    EXPECT_EQ(slider->GetPos(), 100);
}

TEST(BitmapSlider, PressOnTheThumbPostsNothingUntilThePointerMoves) {
    auto slider = ProgramSlider();
    slider->SetPos(500);  // centre column 258
    QSignalSpy moving(slider.get(), &CBitmapSlider::SliderMoving);

    SendMouse(slider.get(), QEvent::MouseButtonPress, {259, 50});
    RunPostedCalls();
    EXPECT_EQ(moving.count(), 0);
    EXPECT_TRUE(slider->IsDragging());

    // The grab point is kept: moving the pointer to 261 puts the centre on 260.
    SendMouse(slider.get(), QEvent::MouseMove, {261, 50});
    EXPECT_EQ(moving.count(), 0) << "posted, not sent";
    RunPostedCalls();
    ASSERT_EQ(moving.count(), 1);
    EXPECT_EQ(moving[0][0].toInt(), kSliderId);
    EXPECT_EQ(moving[0][1].toInt(), slider->PixelToPos(260));
    EXPECT_EQ(slider->GetPos(), 502);
}

TEST(BitmapSlider, PressAwayFromTheThumbJumpsAndPosts) {
    auto slider = ProgramSlider();
    QSignalSpy moving(slider.get(), &CBitmapSlider::SliderMoving);
    QSignalSpy moved(slider.get(), &CBitmapSlider::SliderMoved);

    SendMouse(slider.get(), QEvent::MouseButtonPress, {400, 50});
    EXPECT_EQ(slider->GetPos(), 774);
    RunPostedCalls();
    ASSERT_EQ(moving.count(), 1);
    EXPECT_EQ(moving[0][1].toInt(), 774);

    SendMouse(slider.get(), QEvent::MouseButtonRelease, {400, 50});
    EXPECT_FALSE(slider->IsDragging());
    RunPostedCalls();
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved[0][0].toInt(), kSliderId);
    EXPECT_EQ(moved[0][1].toInt(), 774);
}

// The rightmost centre (517) lies one column beyond the column of the maximum
// (516): the value clamps to 1000 and every further move there posts again.
TEST(BitmapSlider, DragPastTheRightEndClampsAndKeepsPosting) {
    auto slider = ProgramSlider();
    QSignalSpy moving(slider.get(), &CBitmapSlider::SliderMoving);

    SendMouse(slider.get(), QEvent::MouseButtonPress, {300, 50});
    SendMouse(slider.get(), QEvent::MouseMove, {700, 50});
    SendMouse(slider.get(), QEvent::MouseMove, {900, 80});
    SendMouse(slider.get(), QEvent::MouseMove, {517, 80});
    RunPostedCalls();
    ASSERT_EQ(moving.count(), 4);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(moving[i][1].toInt(), 1000) << i;
    }
    EXPECT_EQ(slider->GetPos(), 1000);

    // Dragging far left stops on the first column: value 0, posted once.
    SendMouse(slider.get(), QEvent::MouseMove, {-200, 80});
    SendMouse(slider.get(), QEvent::MouseMove, {-300, 80});
    RunPostedCalls();
    ASSERT_EQ(moving.count(), 5);
    EXPECT_EQ(moving[4][1].toInt(), 0);
}

TEST(BitmapSlider, MovesWithoutAPressAreIgnored) {
    auto slider = ProgramSlider();
    QSignalSpy moving(slider.get(), &CBitmapSlider::SliderMoving);
    SendMouse(slider.get(), QEvent::MouseMove, {300, 50});
    RunPostedCalls();
    EXPECT_EQ(moving.count(), 0);
    EXPECT_EQ(slider->GetPos(), 0);
}

struct KeyCase {
    int start;
    Qt::Key key;
    int expected;
};

TEST(BitmapSlider, KeysMoveAndAlwaysPostMoved) {
    const KeyCase cases[] = {
        {0, Qt::Key_Home, 0},       {0, Qt::Key_Left, 0},          {0, Qt::Key_Up, 0},
        {0, Qt::Key_PageUp, 0},     {1000, Qt::Key_End, 1000},     {1000, Qt::Key_Right, 1000},
        {1000, Qt::Key_Down, 1000}, {990, Qt::Key_PageDown, 1000}, {500, Qt::Key_PageUp, 480},
        {500, Qt::Key_Right, 501},  {500, Qt::Key_Home, 0},
    };
    for (const KeyCase& c : cases) {
        auto slider = ProgramSlider();
        slider->SetPos(c.start);
        QSignalSpy moved(slider.get(), &CBitmapSlider::SliderMoved);
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        QApplication::sendEvent(slider.get(), &press);
        RunPostedCalls();
        EXPECT_EQ(slider->GetPos(), c.expected) << "key " << c.key << " from " << c.start;
        ASSERT_EQ(moved.count(), 1) << "key " << c.key << " from " << c.start;
        EXPECT_EQ(moved[0][1].toInt(), c.expected);
    }

    auto slider = ProgramSlider();
    QSignalSpy moved(slider.get(), &CBitmapSlider::SliderMoved);
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QApplication::sendEvent(slider.get(), &other);
    RunPostedCalls();
    EXPECT_EQ(moved.count(), 0);
}

// Which channel picture a column of the grabbed slider shows: 'N' normal,
// 'S' selected, '?' neither (the background).
char ColumnSource(const QImage& shot, int x) {
    static const QImage normal = LoadBitmapImage(306).convertToFormat(QImage::Format_RGB32);
    static const QImage selected = LoadBitmapImage(307).convertToFormat(QImage::Format_RGB32);
    const int y = 40;
    const QRgb pixel = shot.pixel(x, y);
    if (pixel == normal.pixel(x, y)) return 'N';
    if (pixel == selected.pixel(x, y)) return 'S';
    return '?';
}

struct StripCase {
    const char* name;
    int mode;
    int start;
    int end;
    // column -> expected source
    std::vector<std::pair<int, char>> columns;
};

TEST(BitmapSlider, ChannelStripsFollowTheMarkers) {
    // a = PosToPixel(200) = 104, b = PosToPixel(600) = 310; the thumb sits at
    // value 900 (columns 463..465), away from the columns looked at.
    const StripCase cases[] = {
        {"no marker", 0, 200, 600, {{0, 'S'}, {300, 'S'}, {519, 'S'}}},
        {"start at 0", 1, 0, 600, {{0, 'S'}, {519, 'S'}}},
        {"start only", 1, 200, 600, {{0, 'N'}, {103, 'N'}, {104, 'S'}, {519, 'S'}}},
        {"end at max runs to the edge",
         2,
         200,
         1000,
         {{103, 'N'}, {104, 'S'}, {516, 'S'}, {517, 'S'}, {519, 'S'}}},
        {"start 0, end at max", 2, 0, 1000, {{0, 'S'}, {519, 'S'}}},
        {"start 0, end inside", 2, 0, 600, {{0, 'S'}, {309, 'S'}, {310, 'N'}, {519, 'N'}}},
        {"both inside", 2, 200, 600, {{103, 'N'}, {104, 'S'}, {309, 'S'}, {310, 'N'}}},
        {"end before start", 2, 600, 200, {{50, 'N'}, {200, 'N'}, {400, 'N'}}},
        {"unknown mode", 3, 200, 600, {{0, '?'}, {300, '?'}}},
    };
    for (const StripCase& c : cases) {
        auto slider = ProgramSlider();
        slider->SetPos(900);
        slider->SetStartMarker(c.start);
        slider->SetEndMarker(c.end);
        slider->SetMarkerMode(c.mode);
        const QImage shot = slider->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (const auto& [x, source] : c.columns) {
            EXPECT_EQ(ColumnSource(shot, x), source) << c.name << ", column " << x;
        }
    }
}

// A thumb pixel with the colour of the thumb's top-left pixel is see-through;
// everything else of the thumb covers the channel.
TEST(BitmapSlider, ThumbCornersLetTheChannelThrough) {
    auto slider = ProgramSlider();
    slider->SetPos(500);  // thumb columns 257..259, rows -1..171
    const QImage shot = slider->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage thumb = LoadBitmapImage(308).convertToFormat(QImage::Format_RGB32);
    const QImage selected = LoadBitmapImage(307).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shot.pixel(258, 100), thumb.pixel(1, 101));
    EXPECT_EQ(shot.pixel(257, 100), thumb.pixel(0, 101));
    EXPECT_EQ(shot.pixel(258, 171), thumb.pixel(1, 172));
    EXPECT_EQ(shot.pixel(257, 171), selected.pixel(257, 171)) << "bottom-left corner";
    EXPECT_EQ(shot.pixel(259, 171), selected.pixel(259, 171)) << "bottom-right corner";
    EXPECT_EQ(shot.pixel(258, 173), selected.pixel(258, 173)) << "below the thumb";
}

TEST(BitmapSlider, FocusRectangleOnlyWhenSwitchedOn) {
    for (bool enabled : {false, true}) {
        auto slider = ProgramSlider();
        slider->SetFocusRectEnabled(enabled);
        slider->SetPos(500);
        QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(slider.get(), &focusIn);
        const QImage shot = slider->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage selected = LoadBitmapImage(307).convertToFormat(QImage::Format_RGB32);
        int changed = 0;
        for (int x = 0; x < 100; ++x) {
            changed += shot.pixel(x, 0) != selected.pixel(x, 0) ? 1 : 0;
        }
        if (enabled) {
            EXPECT_GT(changed, 10) << "dotted line along the top";
        } else {
            EXPECT_EQ(changed, 0);
        }
    }
}

}  // namespace
