/*
 * Implements the slider's value/pixel conversions and its zoom and pan steps; all of them go
 * through start(), span() and travel(), so one formula serves both the whole range and a zoomed
 * view, and zoom leaves placing the view to SliderPan, which clamps it into [min, max].
 */
#include "SliderScale.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Truncates toward zero; values beyond int's range saturate instead of being
// undefined.
int TruncToInt(double value) {
    // NaN is caught first, as it fails both range comparisons below.
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (value <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(std::trunc(value));
}

}  // namespace

int SliderPosToPixel(const SliderScale& scale, int value) {
    const double first = static_cast<double>(scale.marginLeft) + scale.half();
    const double span = scale.span();
    if (span == 0.0) {
        return TruncToInt(first);
    }
    const double fraction = (static_cast<double>(value) - scale.start()) / span;
    // Example: marginLeft 4, thumbWidth 10, travel 200, unzoomed range 0..100, value 33: 4 + 5 +
    // trunc(0.33 × 200) = 9 + 66 = 75.
    return TruncToInt(first + std::trunc(fraction * scale.travel()));
}

int SliderPixelToPos(const SliderScale& scale, int x) {
    if (scale.span() == 0.0 || scale.travel() == 0) {
        return TruncToInt(scale.start());
    }
    const double offset = static_cast<double>(x) - scale.half() - scale.marginLeft;
    return TruncToInt(scale.start() + (offset / scale.travel()) * scale.span());
}

double SliderColumnValue(const SliderScale& scale, double x) {
    if (scale.travel() <= 0) {
        return scale.start();
    }
    const double offset = x - scale.half() - scale.marginLeft;
    return scale.start() + (offset / scale.travel()) * scale.span();
}

SliderView SliderPan(const SliderScale& scale, const SliderView& view, double start) {
    const double whole = static_cast<double>(scale.max) - scale.min;
    if (view.span <= 0.0 || view.span >= whole) {
        return {};
    }
    return {std::clamp(start, static_cast<double>(scale.min), scale.max - view.span), view.span};
}

SliderView SliderZoom(const SliderScale& scale, double x, double factor, double minSpan) {
    const double whole = static_cast<double>(scale.max) - scale.min;
    // A range of zero, no travel, or a factor that is not positive (NaN included) leaves the
    // current view unchanged.
    if (whole <= 0.0 || scale.travel() <= 0 || !(factor > 0.0)) {
        return {scale.viewStart, scale.viewSpan};
    }
    const double span = std::clamp(scale.span() * factor, std::min(minSpan, whole), whole);
    if (span >= whole) {
        return {};
    }
    // The fraction of the travel under the pointer keeps its value.
    const double fraction =
        std::clamp((x - scale.half() - scale.marginLeft) / scale.travel(), 0.0, 1.0);
    const double anchor = scale.start() + fraction * scale.span();
    // Starting at anchor - fraction × span puts the anchor back at the same fraction of the
    // travel, unless SliderPan must shift the view into range.
    return SliderPan(scale, {0.0, span}, anchor - fraction * span);
}
