/*
 * Keys out one RGB colour in an ARGB32 copy: pixels that match it become transparent black and all
 * others get full alpha; a null picture gives a null image.
 */
#include "TransparentColour.h"

QImage ClearColour(const QImage& picture, QRgb colour) {
    if (picture.isNull()) {
        return {};
    }
    QImage result = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = colour & 0xFFFFFF;
    for (int y = 0; y < result.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            line[x] = (line[x] & 0xFFFFFF) == key ? qRgba(0, 0, 0, 0) : (line[x] | 0xFF000000);
        }
    }
    return result;
}
