#include "SliderScale.h"

#include <climits>
#include <cmath>

namespace {

// Truncates toward zero; values beyond int's range saturate instead of being
// undefined.
int TruncToInt(double value) {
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
    if (scale.max == scale.min) {
        return TruncToInt(first);
    }
    const double fraction =
        (static_cast<double>(value) - scale.min) / (static_cast<double>(scale.max) - scale.min);
    return TruncToInt(first + std::trunc(fraction * scale.travel()));
}

int SliderPixelToPos(const SliderScale& scale, int x) {
    if (scale.max == scale.min || scale.travel() == 0) {
        return scale.min;
    }
    const double offset = static_cast<double>(x) - scale.half() - scale.marginLeft;
    const double span = static_cast<double>(scale.max) - scale.min;
    return TruncToInt(scale.min + (offset / scale.travel()) * span);
}
