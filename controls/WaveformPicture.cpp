/*
 * Renders per-column peak data into an image one pixel wide per column: WaveformRow maps a sample
 * value to a row, and DrawWaveformPicture uses it to draw a peak line from the maximum to the
 * minimum and a lighter RMS band clipped inside that line.
 */
#include "WaveformPicture.h"

#include <algorithm>
#include <cmath>

WaveformColours NormalWaveformColours() {
    return {QColor(0xf2, 0xf5, 0xe6), QColor(0x5d, 0x73, 0x3f), QColor(0x9c, 0xb3, 0x7a)};
}

WaveformColours SelectedWaveformColours() {
    return {QColor(0xdf, 0xe6, 0xf1), QColor(0x1f, 0x4e, 0x9a), QColor(0x6f, 0x98, 0xd4)};
}

int WaveformRow(float value, int height) {
    const int middle = height / 2;
    // Two rows stay free at each edge so a full-scale peak is still visible.
    const int reach = std::max(0, middle - 2);
    const float clamped = std::clamp(value, -1.0f, 1.0f);
    // Example: height 100 gives middle 50 and reach 48, so +1 lands on row 2, -1 on row 98 and 0.5
    // on row 26.
    return middle - static_cast<int>(std::lround(clamped * reach));
}

QImage DrawWaveformPicture(const std::vector<ColumnPeak>& columns, int height,
                           const WaveformColours& colours, float gain) {
    const int width = static_cast<int>(columns.size());
    // The image is never smaller than 1×1, so an empty input still gives a valid picture holding
    // only the background.
    QImage picture(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    picture.fill(colours.background);
    if (width == 0 || height <= 0) return picture;

    const QRgb peak = colours.peak.rgb();
    const QRgb rms = colours.rms.rgb();
    auto line = [&](int x, int top, int bottom, QRgb colour) {
        top = std::max(top, 0);
        bottom = std::min(bottom, height - 1);
        for (int y = top; y <= bottom; ++y)
            reinterpret_cast<QRgb*>(picture.scanLine(y))[x] = colour;
    };
    for (int x = 0; x < width; ++x) {
        const ColumnPeak& c = columns[x];
        if (!c.known) continue;
        const int top = WaveformRow(c.max * gain, height);
        const int bottom = WaveformRow(c.min * gain, height);
        line(x, top, bottom, peak);
        // The band is held inside the peak line, so a large RMS never paints beyond it.
        const int rmsTop = std::max(top, WaveformRow(c.rms * gain, height));
        const int rmsBottom = std::min(bottom, WaveformRow(-c.rms * gain, height));
        // The band only where it has height, so silence stays one dark line.
        if (rmsBottom > rmsTop) line(x, rmsTop, rmsBottom, rms);
    }
    return picture;
}
