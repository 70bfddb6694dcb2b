#include "DialogUnits.h"

#include <cmath>

namespace platform {

int DialogUnitsToPixelsX(int units) {
    return static_cast<int>(std::lround(units * kBaseUnitX / 4.0));
}

int DialogUnitsToPixelsY(int units) {
    return static_cast<int>(std::lround(units * kBaseUnitY / 8.0));
}

// Edges are converted, not sizes, so that controls that touch in units also
// touch in pixels.
QRect DialogUnitsToPixels(int x, int y, int w, int h) {
    const int left = DialogUnitsToPixelsX(x);
    const int top = DialogUnitsToPixelsY(y);
    const int right = DialogUnitsToPixelsX(x + w);
    const int bottom = DialogUnitsToPixelsY(y + h);
    return QRect(left, top, right - left, bottom - top);
}

}  // namespace platform
