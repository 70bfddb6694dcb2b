// The slider as an editor: the shaded range, its two handles, Shift+drag for
// a new range, the vertical zoom, the empty area, resizing, and the value as
// a screen reader says it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QSignalSpy>
#include <QWheelEvent>
#include <memory>

#include "CBitmapSlider.h"
#include "QStringPrinter.h"
#include "SpokenTime.h"
#include "Waveform.h"
#include "WaveformPicture.h"
#include "WidgetEvents.h"

namespace {

// `seconds` of a steady level at 44.1 kHz: +-peak/127 with RMS 0.7 of it.
std::shared_ptr<Waveform> Steady(int seconds, int peak) {
    auto waveform = std::make_shared<Waveform>();
    // Integer division gives the number of whole blocks in one second, so the peaks cover seconds
    // * blocksPerSecond blocks while Start and Finish are told the full sample count.
    const int blocksPerSecond = 44100 / Waveform::BaseBlockFor(44100);
    waveform->Start(44100, int64_t(seconds) * 44100);
    // Peaks are signed eighths of full scale out of 127, and RMS is 7/10 of the peak by integer
    // arithmetic: peak 100 gives 70, peak 2 gives 1.
    const WavePeak level{int8_t(-peak), int8_t(peak), uint8_t(peak * 7 / 10)};
    waveform->Append(std::vector<WavePeak>(size_t(blocksPerSecond) * seconds, level));
    // Finish gets the same level as the last peak, and the same sample total that Start got.
    waveform->Finish(&level, int64_t(seconds) * 44100);
    return waveform;
}

// The slider as the window sets it up for a loaded 10-second file: 520 x
// 176, a value per millisecond, both markers set so the range is editable.
std::unique_ptr<CBitmapSlider> FileSlider(int startMs, int endMs) {
    auto slider = std::make_unique<CBitmapSlider>();
    EXPECT_TRUE(slider->LoadChannelBitmaps());
    EXPECT_TRUE(slider->LoadThumbBitmaps());
    // Same margins as the program's slider: with a 520-wide channel and a 3-pixel thumb, the
    // travel runs from column 1 to column 516.
    slider->SetMargins(0, -1, 2, 0);
    slider->SetRange(0, 10000);
    // The 10.0 is the duration in seconds and matches the ten seconds of peaks, so zooming and
    // time-based drawing have a known length.
    slider->SetWaveform(Steady(10, 100), 10.0);
    slider->SetStartMarker(startMs);
    slider->SetEndMarker(endMs);
    // In mode 2 both markers are shown and their edges act as handles. In mode 0 the same pixels
    // are plain seek targets, as the click test shows.
    slider->SetMarkerMode(2);
    // Starting at 0 lets each test check that editing the range leaves the position untouched.
    slider->SetPos(0);
    return slider;
}

void Mouse(CBitmapSlider& slider, QEvent::Type type, int x, Qt::KeyboardModifiers modifiers = {}) {
    // A move names no button of its own. A press or a release names the left button.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // The left button counts as held on press and move, so every move between a press and a
    // release is a drag. After a release nothing is held.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    // The row is fixed at 80, inside the 176-pixel height, so only x decides what is hit.
    QMouseEvent event(type, QPointF(x, 80), slider.mapToGlobal(QPointF(x, 80)), button, held,
                      modifiers);
    QApplication::sendEvent(&slider, &event);
}

void Drag(CBitmapSlider& slider, int from, int to, Qt::KeyboardModifiers modifiers = {}) {
    Mouse(slider, QEvent::MouseButtonPress, from, modifiers);
    // The midpoint move makes each drag report at least two steps, which the handle test asserts.
    Mouse(slider, QEvent::MouseMove, (from + to) / 2, modifiers);
    Mouse(slider, QEvent::MouseMove, to, modifiers);
    Mouse(slider, QEvent::MouseButtonRelease, to, modifiers);
}

struct HandleCase {
    const char* name;
    int from;  // value under the press
    int to;    // value under the release
    Qt::KeyboardModifiers modifiers;
    int start;  // the markers afterwards
    int end;
};

TEST(SliderSelection, HandlesAndShiftDragEditTheRangeLive) {
    // A handle dragged past the other one stops one value short of it: start 5999 against end
    // 6000, or end 2001 against start 2000. A leftward Shift+drag still gives start below end.
    const HandleCase cases[] = {
        {"start handle", 2000, 3000, {}, 3000, 6000},
        {"end handle", 6000, 8000, {}, 2000, 8000},
        {"start handle stops before the end", 2000, 9000, {}, 5999, 6000},
        {"end handle stops after the start", 6000, 500, {}, 2000, 2001},
        {"Shift+drag to the right draws a new range", 1000, 4000, Qt::ShiftModifier, 1000, 4000},
        {"Shift+drag to the left", 9000, 7000, Qt::ShiftModifier, 7000, 9000},
    };
    for (const HandleCase& c : cases) {
        auto slider = FileSlider(2000, 6000);
        QSignalSpy changing(slider.get(), &CBitmapSlider::SelectionChanging);
        QSignalSpy moved(slider.get(), &CBitmapSlider::SliderMoved);
        // The case table is in values and becomes pixels through the slider's own mapping, so it
        // holds for any travel width.
        const int from = slider->PosToPixel(c.from);
        const int to = slider->PosToPixel(c.to);
        Drag(*slider, from, to, c.modifiers);
        // Values come from pixels: a column holds about 19 ms here.
        const int column = 10000 / 515 + 1;
        EXPECT_NEAR(slider->GetStartMarker(), c.start, column) << c.name;
        EXPECT_NEAR(slider->GetEndMarker(), c.end, column) << c.name;
        EXPECT_LT(slider->GetStartMarker(), slider->GetEndMarker()) << c.name;
        // Each step was told at once (not queued), the last one as it stands.
        ASSERT_GE(changing.count(), 2) << c.name;
        EXPECT_EQ(changing.last()[0].toInt(), slider->GetStartMarker()) << c.name;
        EXPECT_EQ(changing.last()[1].toInt(), slider->GetEndMarker()) << c.name;
        // Posted calls run only here, so any SliderMoved that the drag queued would reach the spy
        // before the count is checked.
        RunPostedCalls();
        EXPECT_EQ(moved.count(), 0) << c.name << ": editing the range does not seek";
        EXPECT_EQ(slider->GetPos(), 0) << c.name;
    }
}

TEST(SliderSelection, APlainClickSeeksAndTheCursorShowsTheHandles) {
    auto slider = FileSlider(2000, 6000);
    QSignalSpy changing(slider.get(), &CBitmapSlider::SelectionChanging);
    QSignalSpy moved(slider.get(), &CBitmapSlider::SliderMoved);
    // The press and release at the same pixel form a click with no move in between.
    Mouse(*slider, QEvent::MouseButtonPress, slider->PosToPixel(4000));
    Mouse(*slider, QEvent::MouseButtonRelease, slider->PosToPixel(4000));
    RunPostedCalls();
    EXPECT_EQ(changing.count(), 0);
    ASSERT_EQ(moved.count(), 1);
    // The tolerance of 20 is one column of the 10000-value travel.
    EXPECT_NEAR(slider->GetPos(), 4000, 20);

    // The pointer sits kHandleGrip pixels right of the end marker's column and still counts as on
    // the handle.
    Mouse(*slider, QEvent::MouseMove, slider->PosToPixel(6000) + CBitmapSlider::kHandleGrip);
    EXPECT_EQ(slider->cursor().shape(), Qt::SizeHorCursor);
    Mouse(*slider, QEvent::MouseMove, slider->PosToPixel(4000));
    EXPECT_NE(slider->cursor().shape(), Qt::SizeHorCursor);

    // Without a range to edit (no file: marker mode 0) the edges are not handles.
    slider->SetMarkerMode(0);
    Mouse(*slider, QEvent::MouseMove, slider->PosToPixel(6000));
    EXPECT_NE(slider->cursor().shape(), Qt::SizeHorCursor);
    // With no handles, a drag from the old end marker seeks to 8000 and leaves the marker alone.
    Drag(*slider, slider->PosToPixel(6000), slider->PosToPixel(8000));
    EXPECT_EQ(slider->GetEndMarker(), 6000);
    EXPECT_NEAR(slider->GetPos(), 8000, 20);
}

// Rows above and below the middle that a column's waveform covers.
int DrawnRows(const QImage& shot, int x) {
    // Row 8 of the same column is taken as the background. The first and last 8 rows are not
    // counted, so only rows between them decide.
    const QRgb background = shot.pixel(x, 8);
    int rows = 0;
    for (int y = 8; y < shot.height() - 8; ++y) rows += shot.pixel(x, y) != background ? 1 : 0;
    return rows;
}

TEST(SliderSelection, OnlyTheRangeIsShadedAndQuietSoundCanBeEnlarged) {
    auto slider = FileSlider(2000, 6000);
    slider->SetWaveform(Steady(10, 2), 10.0);  // about -36 dBFS
    QImage shot = slider->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb normal = NormalWaveformColours().background.rgb();
    const QRgb selected = SelectedWaveformColours().background.rgb();
    // The shading covers only the columns of 2000..6000; values on either side keep the normal
    // background.
    EXPECT_EQ(shot.pixel(slider->PosToPixel(1000), 10), normal);
    EXPECT_EQ(shot.pixel(slider->PosToPixel(4000), 10), selected);
    EXPECT_EQ(shot.pixel(slider->PosToPixel(8000), 10), normal);
    const int x = slider->PosToPixel(8000);
    const int quiet = DrawnRows(shot, x);

    auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        // angleDelta (0, 120) is one notch of a standard wheel; a negative delta zooms back out.
        QWheelEvent event(QPointF(x, 50), slider->mapToGlobal(QPointF(x, 50)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(slider.get(), &event);
    };
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // Ten notches overshoot the maximum, so the zoom must hold there rather than grow.
    for (int i = 0; i < 10; ++i) wheel(120, ctrlShift);
    EXPECT_EQ(slider->VerticalZoom(), CBitmapSlider::kMaxVerticalZoom);
    EXPECT_FALSE(slider->IsZoomed()) << "the time axis stays as it was";
    shot = slider->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The test asks for only eight times the rows, although the zoom is 32.
    EXPECT_GE(DrawnRows(shot, x), 8 * quiet) << "quiet " << quiet;
    wheel(-120, ctrlShift);
    EXPECT_EQ(slider->VerticalZoom(), 16);
    for (int i = 0; i < 10; ++i) wheel(-120, ctrlShift);
    EXPECT_EQ(slider->VerticalZoom(), 1);

    // Requests are rounded down to a power of two and held within 1..32: 0 becomes 1, 3 becomes 2,
    // 5 becomes 4, and 1000 becomes 32.
    const std::pair<int, int> held[] = {{0, 1}, {3, 2}, {5, 4}, {32, 32}, {1000, 32}};
    for (const auto& [asked, zoom] : held) {
        slider->SetVerticalZoom(asked);
        EXPECT_EQ(slider->VerticalZoom(), zoom) << asked;
    }
}

TEST(SliderSelection, FillsAnySizeAndShowsTheEmptyText) {
    auto slider = FileSlider(0, 10000);
    slider->resize(900, 300);
    // The last column is the width minus the right margin of 2, half the 3-pixel thumb, and one
    // more. At width 520 the same sum gives 516.
    EXPECT_EQ(slider->PosToPixel(10000), 900 - 2 - 1 - 1);
    const QImage shot = slider->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.width(), 900);
    // The waveform reaches the far end, with room to spare in height.
    EXPECT_GT(DrawnRows(shot, 850), 150);

    // No waveform together with marker mode 0 is how the slider looks with no file loaded.
    slider->SetWaveform(nullptr);
    slider->SetMarkerMode(0);
    slider->SetEmptyText("Add a file or drop one here");
    const QImage empty = slider->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb background = NormalWaveformColours().background.rgb();
    int text = 0;
    // Row 150 is the middle of the 300-pixel height, and columns 300..599 span the middle third.
    for (int x = 300; x < 600; ++x) text += empty.pixel(x, 150) != background ? 1 : 0;
    EXPECT_GT(text, 10) << "the text is written across the middle";
    EXPECT_EQ(empty.pixel(20, 20), background) << "no made-up waveform";
}

TEST(SliderSelection, AReaderHearsTheValueAsATime) {
    // Seconds always carry three decimals, minutes appear from one minute up (0 once hours are
    // shown), and a count of 1 takes the singular.
    const std::pair<int64_t, const char*> times[] = {
        {0, "0.000 seconds"},
        {500, "0.500 seconds"},
        {65250, "1 minute 5.250 seconds"},
        {125000, "2 minutes 5.000 seconds"},
        {3600000 + 3000, "1 hour 0 minutes 3.000 seconds"},
        {7322001, "2 hours 2 minutes 2.001 seconds"},
    };
    for (const auto& [ms, text] : times) EXPECT_EQ(SpokenTime(ms), text) << ms;

    auto slider = FileSlider(0, 10000);
    // The range is widened first, because SetPos clamps to the maximum and 65250 would otherwise
    // land on 10000.
    slider->SetRange(0, 100000);
    // The callback turns the slider's value into the text that the accessibility interface reports
    // as its Value.
    slider->SetValueText([](int ms) { return SpokenTime(ms); });
    slider->SetPos(65250);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(slider.get());
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Value), "1 minute 5.250 seconds");
}

}  // namespace
