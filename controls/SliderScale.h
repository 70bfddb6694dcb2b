#pragma once

// The value <-> pixel mapping of the position slider, as pure functions so
// that the rounding can be checked on its own. All arithmetic is done in
// double precision in the order written and truncated toward zero, so that a
// value always lands on the same pixel column the drag step compares against.
struct SliderScale {
    int min = 0;
    int max = 100;
    int width = 0;
    int thumbWidth = 0;
    int marginLeft = 0;
    int marginRight = 0;

    int half() const { return thumbWidth / 2; }
    int travel() const { return width - marginRight - thumbWidth - marginLeft; }
};

// x of the thumb's centre column for `value`:
// marginLeft + half + trunc(((value - min) / (max - min)) * travel).
// An empty range (max == min) puts every value on the first column.
int SliderPosToPixel(const SliderScale& scale, int value);

// trunc(min + ((x - half - marginLeft) / travel) * (max - min)).
// An empty range or an empty travel maps every pixel to min.
int SliderPixelToPos(const SliderScale& scale, int x);
