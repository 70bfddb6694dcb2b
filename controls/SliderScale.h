#pragma once

// The value <-> pixel mapping of the position slider, as pure functions so
// that the rounding can be checked on its own. All arithmetic is done in
// double precision in the order written and truncated toward zero, so that a
// value always lands on the same pixel column the drag step compares against.
//
// The travel shows the values [viewStart, viewStart + viewSpan); a span of 0
// or less means the whole range [min, max] (not zoomed). Zoomed, a value
// outside the view maps to a pixel outside the travel.
struct SliderScale {
    int min = 0;
    int max = 100;
    int width = 0;
    int thumbWidth = 0;
    int marginLeft = 0;
    int marginRight = 0;
    double viewStart = 0.0;
    double viewSpan = 0.0;

    int half() const { return thumbWidth / 2; }
    int travel() const { return width - marginRight - thumbWidth - marginLeft; }
    bool zoomed() const { return viewSpan > 0.0; }
    double start() const { return zoomed() ? viewStart : min; }
    double span() const { return zoomed() ? viewSpan : static_cast<double>(max) - min; }
};

// x of the thumb's centre column for `value`:
// marginLeft + half + trunc(((value - start) / span) * travel).
// An empty span puts every value on the first column.
int SliderPosToPixel(const SliderScale& scale, int value);

// trunc(start + ((x - half - marginLeft) / travel) * span).
// An empty span or an empty travel maps every pixel to start.
int SliderPixelToPos(const SliderScale& scale, int x);

// The exact (untruncated) value at the left edge of pixel column x: column x
// shows the values [SliderColumnValue(x), SliderColumnValue(x + 1)).
double SliderColumnValue(const SliderScale& scale, double x);

// A zoomed view of the range.
struct SliderView {
    double start = 0.0;
    double span = 0.0;  // 0: the whole range
};

// The view after zooming by `factor` (below 1 zooms in) around pixel x: the
// value under x stays under x. The span is kept between `minSpan` and the
// whole range, the view inside the range; reaching the whole range gives the
// unzoomed view.
SliderView SliderZoom(const SliderScale& scale, double x, double factor, double minSpan);

// `view` moved so that it starts at `start`, kept inside the range.
SliderView SliderPan(const SliderScale& scale, const SliderView& view, double start);
