/*
 * Traces a fade's gain across the slider's pixel columns, one point per column, using the scale's
 * exact column values so the line lines up with where the slider draws those values.
 */
#include "FadeRamp.h"

#include <algorithm>
#include <cmath>

QPolygonF FadeRampLine(const SliderScale& scale, double from, double length, bool rising,
                       const FadeCurveFunction& curve, int width, int height) {
    QPolygonF line;
    if (!(length > 0) || !curve || width <= 0 || height <= 0) return line;
    const int first = std::max(0, SliderPosToPixel(scale, int(std::floor(from))));
    const int last = std::min(width, SliderPosToPixel(scale, int(std::ceil(from + length))));
    const double bottom = height - 1;
    for (int x = first; x <= last; ++x) {
        // The value at the middle of the column, as a part of the fade.
        const double value = (SliderColumnValue(scale, x) + SliderColumnValue(scale, x + 1)) / 2;
        // Columns before the fade read 0 and those after it read 1, so the line stays flat past
        // both ends.
        const double t = std::clamp((value - from) / length, 0.0, 1.0);
        const double gain = curve(rising ? t : 1.0 - t);
        line << QPointF(x + 0.5, bottom * (1.0 - std::clamp(gain, 0.0, 1.0)));
    }
    return line;
}
