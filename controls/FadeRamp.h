#pragma once

#include <QPolygonF>
#include <functional>

#include "SliderScale.h"

// The rising gain of a fade at t in [0, 1] (0 silent, 1 full).
using FadeCurveFunction = std::function<double(double t)>;

// The line of a fade's gain over the slider's pixel columns, for a picture
// `height` pixels tall (gain 0 on its bottom row, 1 on its top row). The fade
// covers the values [from, from + length): rising from 0 (a fade in) or
// falling to 0 (a fade out). One point per column the fade covers, held to
// the columns [0, width]; empty when the fade covers none of them.
QPolygonF FadeRampLine(const SliderScale& scale, double from, double length, bool rising,
                       const FadeCurveFunction& curve, int width, int height);
