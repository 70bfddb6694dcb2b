#pragma once

#include <QRect>

namespace platform {

// Dialog layouts are given in dialog units over fixed base units of 7 x 14
// pixels: one unit is a quarter of the base width across and an eighth of the
// base height down, so 1.75 px either way. Fixed base units keep every dialog
// the same size whatever font the desktop uses.
inline constexpr int kBaseUnitX = 7;
inline constexpr int kBaseUnitY = 14;

int DialogUnitsToPixelsX(int units);
int DialogUnitsToPixelsY(int units);
QRect DialogUnitsToPixels(int x, int y, int w, int h);

}  // namespace platform
