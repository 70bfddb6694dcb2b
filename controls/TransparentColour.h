#pragma once

#include <QImage>

// A copy of `picture` (as ARGB32) in which every pixel of exactly `colour`
// (alpha ignored) is fully transparent and every other pixel opaque.
QImage ClearColour(const QImage& picture, QRgb colour);
