#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>
#include <climits>
#include <cmath>
#include <memory>

#include "CBitmapSlider.h"
#include "DialogTemplate.h"
#include "FadeRamp.h"
#include "QtAppEnvironment.h"
#include "Resources.h"
#include "Waveform.h"
#include "WaveformPicture.h"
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

struct ZoomMappingCase {
    double viewStart;
    double viewSpan;
    int min, max;
    int value;
    int pixel;         // SliderPosToPixel(value)
    int pixelToValue;  // SliderPixelToPos(pixel)
};

// Zoomed, the travel shows [viewStart, viewStart + viewSpan) with the same
// rounding as the whole range; values outside the view fall outside the travel.
TEST(SliderScale, ZoomedViewsMapValuesAndPixels) {
    const ZoomMappingCase cases[] = {
        {0, 0, 0, 1000, 500, 258, 499},                 // not zoomed: unchanged
        {250, 100, 0, 1000, 250, 1, 250},               // left edge of the view
        {250, 100, 0, 1000, 350, 516, 350},             // right edge
        {250, 100, 0, 1000, 300, 258, 299},             // middle
        {250, 100, 0, 1000, 249, -4, 249},              // just before the view
        {250, 100, 0, 1000, 0, -1286, 0},               // far before: saturates nowhere
        {300000, 135, 0, 600000, 300000, 1, 300000},    // 26 ms over the travel, in ms
        {300000, 135, 0, 600000, 300067, 256, 300066},  // inside that view
        {300000, 135, 0, 600000, 300135, 516, 300135},  // its right edge
        {300000, 135, 0, 600000, 299999, -2, 299998},   // one unit before
    };
    for (const ZoomMappingCase& c : cases) {
        const SliderScale scale{c.min, c.max, 520, 3, 0, 2, c.viewStart, c.viewSpan};
        EXPECT_EQ(SliderPosToPixel(scale, c.value), c.pixel)
            << "view " << c.viewStart << "+" << c.viewSpan << ", value " << c.value;
        if (c.pixel >= 0) {
            EXPECT_EQ(SliderPixelToPos(scale, c.pixel), c.pixelToValue)
                << "view " << c.viewStart << "+" << c.viewSpan << ", pixel " << c.pixel;
        }
    }
}

TEST(SliderScale, ZoomKeepsTheValueUnderThePointer) {
    const SliderScale whole{0, 1000, 520, 3, 0, 2};
    for (const double x : {1.0, 100.0, 258.0, 400.0, 516.0}) {
        SliderScale scale = whole;
        // Zoom in three times at the same pixel, then check the column still shows its value.
        for (int step = 0; step < 3; ++step) {
            const double before = SliderColumnValue(scale, x);
            const SliderView view = SliderZoom(scale, x, 0.5, 1.0);
            scale.viewStart = view.start;
            scale.viewSpan = view.span;
            EXPECT_NEAR(SliderColumnValue(scale, x), before, 1e-9) << "x " << x;
            EXPECT_GE(scale.viewStart, 0.0);
            EXPECT_LE(scale.viewStart + scale.viewSpan, 1000.0 + 1e-9);
        }
        EXPECT_DOUBLE_EQ(scale.viewSpan, 125.0);
    }
    // The narrowest span holds; zooming out past the whole range fits it again.
    EXPECT_DOUBLE_EQ(SliderZoom(whole, 258, 1e-9, 0.25).span, 0.25);
    const SliderView out = SliderZoom({0, 1000, 520, 3, 0, 2, 100, 500}, 258, 4.0, 1.0);
    EXPECT_EQ(out.span, 0.0);
    // Panning stays inside the range.
    EXPECT_DOUBLE_EQ(SliderPan(whole, {0, 100}, -50).start, 0.0);
    EXPECT_DOUBLE_EQ(SliderPan(whole, {0, 100}, 990).start, 900.0);
}

// A fade's ramp spans the columns of its values: from the bottom row to the
// top one over a fade in, back down over a fade out, shaped by its curve; a
// fade out of view draws nothing.
TEST(FadeRamp, RisesOverAFadeInAndFallsOverAFadeOut) {
    const SliderScale scale{0, 1000, 520, 3, 0, 2};
    const FadeCurveFunction linear = [](double t) { return t; };
    const FadeCurveFunction cosine = [](double t) { return std::sin(t * M_PI / 2); };
    const struct {
        const char* name;
        double from;
        double length;
        bool rising;
        FadeCurveFunction curve;
        double middleY;  // of a picture 101 pixels tall
    } cases[] = {
        {"linear fade in", 100, 200, true, linear, 50},
        {"equal-power fade in", 100, 200, true, cosine, 100 * (1 - std::sin(M_PI / 4))},
        {"equal-power fade out", 700, 300, false, cosine, 100 * (1 - std::sin(M_PI / 4))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPolygonF line = FadeRampLine(scale, c.from, c.length, c.rising, c.curve, 520, 101);
        ASSERT_GT(line.size(), 50);
        EXPECT_NEAR(line.front().x(), SliderPosToPixel(scale, int(c.from)) + 0.5, 0.01);
        EXPECT_NEAR(line.back().x(), SliderPosToPixel(scale, int(c.from + c.length)) + 0.5, 0.01);
        const double silent = 100;
        const double full = 0;
        EXPECT_NEAR(line.front().y(), c.rising ? silent : full, 2.0);
        EXPECT_NEAR(line.back().y(), c.rising ? full : silent, 2.0);
        EXPECT_NEAR(line[line.size() / 2].y(), c.middleY, 3.0);
        for (int i = 1; i < line.size(); ++i) {
            if (c.rising) {
                EXPECT_LE(line[i].y(), line[i - 1].y()) << i;
            } else {
                EXPECT_GE(line[i].y(), line[i - 1].y()) << i;
            }
        }
    }
    const SliderScale zoomed{0, 1000, 520, 3, 0, 2, 500, 100};
    EXPECT_TRUE(FadeRampLine(zoomed, 100, 200, true, linear, 520, 101).isEmpty());
    EXPECT_TRUE(FadeRampLine(scale, 100, 0, true, linear, 520, 101).isEmpty());
}

// A waveform of three seconds at 44.1 kHz: a loud second (+-100/127, RMS
// 70/127), a silent second, a loud second.
std::shared_ptr<Waveform> LoudSilentLoud(bool complete = true) {
    auto waveform = std::make_shared<Waveform>();
    const int blocksPerSecond = 44100 / Waveform::BaseBlockFor(44100);
    waveform->Start(44100, 3 * 44100);
    const std::vector<WavePeak> loud(blocksPerSecond, WavePeak{-100, 100, 70});
    const std::vector<WavePeak> silent(blocksPerSecond, WavePeak{0, 0, 0});
    waveform->Append(loud);
    if (!complete) return waveform;
    waveform->Append(silent);
    waveform->Append(loud);
    const WavePeak last{-100, 100, 70};
    waveform->Finish(&last, 3 * 44100);
    return waveform;
}

// What a column of the grabbed slider shows: 'L' loud (waveform above and
// below the middle row), 'F' a flat line (only the middle row drawn), 'B'
// background only; lower case inside the selection.
char ColumnWave(const QImage& shot, int x) {
    const WaveformColours normal = NormalWaveformColours();
    const WaveformColours selected = SelectedWaveformColours();
    const int middle = shot.height() / 2;
    const QRgb background = shot.pixel(x, 1);  // above any peak
    const bool inSelection = background == selected.background.rgb();
    if (!inSelection && background != normal.background.rgb()) return '?';
    const WaveformColours& colours = inSelection ? selected : normal;
    auto drawn = [&](int y) { return shot.pixel(x, y) != colours.background.rgb(); };
    char kind = 'B';
    if (drawn(middle - 40) && drawn(middle + 40)) {
        kind = 'L';
    } else if (drawn(middle) && !drawn(middle - 1) && !drawn(middle + 1)) {
        kind = 'F';
    }
    return inSelection ? static_cast<char>(kind + ('a' - 'A')) : kind;
}

struct WaveColumnCase {
    const char* name;
    std::vector<std::pair<int, char>> columns;
};

TEST(BitmapSlider, DrawsTheWaveformWithTheGapAndTheSelection) {
    auto slider = ProgramSlider();
    slider->SetWaveform(LoudSilentLoud(), 3.0);
    slider->SetPos(1000);         // thumb on 515..517, away from the columns looked at
    slider->SetStartMarker(500);  // column 258
    slider->SetMarkerMode(1);
    // The thirds end at columns 1 + 515 / 3 = 172.7 and 1 + 2 * 515 / 3 = 344.3.
    const WaveColumnCase whole = {"whole file",
                                  {{3, 'L'},
                                   {100, 'L'},
                                   {171, 'L'},
                                   {174, 'F'},
                                   {257, 'F'},
                                   {258, 'f'},
                                   {343, 'f'},
                                   {345, 'l'},
                                   {510, 'l'}}};
    // Zoomed four times around the start of the gap: the boundary stays on its
    // column and the silence now runs to the right edge.
    const WaveColumnCase zoomed = {
        "zoomed at the gap",
        {{3, 'L'}, {171, 'L'}, {174, 'F'}, {300, 'F'}, {513, 'F'}, {515, 'f'}, {519, 'f'}}};
    for (const WaveColumnCase* c : {&whole, &zoomed}) {
        if (c == &zoomed) slider->ZoomAt(173, 0.25);
        const QImage shot = slider->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (const auto& [x, kind] : c->columns) {
            EXPECT_EQ(ColumnWave(shot, x), kind) << c->name << ", column " << x;
        }
    }
}

TEST(BitmapSlider, ShowsOnlyWhatIsAnalysedSoFar) {
    auto slider = ProgramSlider();
    auto waveform = LoudSilentLoud(false);  // the first second only
    slider->SetWaveform(waveform, 3.0);
    slider->SetPos(1000);
    QImage shot = slider->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(ColumnWave(shot, 100), 'l');
    EXPECT_EQ(ColumnWave(shot, 250), 'b') << "not analysed: no flat line either";

    waveform->Append(
        std::vector<WavePeak>(44100 / Waveform::BaseBlockFor(44100), WavePeak{0, 0, 0}));
    shot = slider->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(ColumnWave(shot, 250), 'f');
    EXPECT_EQ(ColumnWave(shot, 400), 'b');

    // A failed analysis leaves the channel pictures.
    auto failed = std::make_shared<Waveform>();
    failed->Fail("x.wav: no audio stream");
    slider->SetWaveform(failed);
    shot = slider->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(ColumnSource(shot, 100), 'S');
}

TEST(BitmapSlider, CtrlWheelZoomsTheScrollBarPansDoubleClickFits) {
    auto slider = ProgramSlider();
    auto wheel = [&](int x, int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(x, 50), slider->mapToGlobal(QPointF(x, 50)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(slider.get(), &event);
    };
    // Without a known duration there is nothing to zoom into.
    wheel(258, 120, Qt::ControlModifier);
    EXPECT_FALSE(slider->IsZoomed());

    slider->SetWaveform(LoudSilentLoud(), 3.0);
    wheel(258, 120, Qt::NoModifier);
    EXPECT_FALSE(slider->IsZoomed()) << "a plain wheel does not zoom";
    wheel(258, 120, Qt::ControlModifier);
    ASSERT_TRUE(slider->IsZoomed());
    EXPECT_NEAR(slider->View().span, 800.0, 1e-9);
    EXPECT_TRUE(slider->ScrollBar()->isVisibleTo(slider.get()));

    // As far in as it goes: 26 ms per 100 pixels of travel.
    for (int i = 0; i < 100; ++i) wheel(258, 120, Qt::ControlModifier);
    const double secondsPer100Pixels = slider->View().span / 1000.0 * 3.0 / 515 * 100;
    EXPECT_NEAR(secondsPer100Pixels, 0.026, 1e-9);

    // The scroll bar moves the view; one step is one pixel.
    const double start = slider->View().start;
    slider->ScrollBar()->setValue(slider->ScrollBar()->value() + 515);
    EXPECT_NEAR(slider->View().start, start + slider->View().span, slider->View().span / 515);

    // A click picks the value whose columns hold the pointer (here one
    // value spans several columns).
    SendMouse(slider.get(), QEvent::MouseButtonPress, {258, 50});
    SendMouse(slider.get(), QEvent::MouseButtonRelease, {258, 50});
    const int pos = slider->GetPos();
    EXPECT_EQ(pos, slider->PixelToPos(258));
    EXPECT_LE(slider->PosToPixel(pos), 258);
    EXPECT_GT(slider->PosToPixel(pos + 1), 258);

    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(100, 50),
                            slider->mapToGlobal(QPointF(100, 50)), Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
    QApplication::sendEvent(slider.get(), &doubleClick);
    EXPECT_FALSE(slider->IsZoomed());
    EXPECT_FALSE(slider->ScrollBar()->isVisibleTo(slider.get()));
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
