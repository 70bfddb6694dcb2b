/*
 * Loads the embedded PNG pictures by number. The twice-size copy is preferred when the target
 * device pixel ratio is above 1, with a fallback to the own-size copy. Pixmaps, icons and cursors
 * are all built on that one loader. The how-to page is found the same way: an installed copy
 * beside the program first, then the build-time source path.
 */
#include "Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

QString ResourcePath(int id, int scale) {
    // E.g. id 178 at scale 2 names the @2x picture; at scale 1, the plain name.
    return scale == 1 ? QStringLiteral(":/zorvani/pictures/%1.png").arg(id)
                      : QStringLiteral(":/zorvani/pictures/%1@%2x.png").arg(id).arg(scale);
}

}  // namespace

qreal PictureRatioFor(qreal devicePixelRatio) {
    return devicePixelRatio > 1.0 ? 2.0 : 1.0;
}

QImage LoadBitmapImage(int id, qreal ratio) {
    QImage image;
    // If the 2x picture is missing, the 1x picture is loaded instead and keeps the default ratio
    // of 1.
    if (PictureRatioFor(ratio) == 2.0 && image.load(ResourcePath(id, 2), "PNG")) {
        image.setDevicePixelRatio(2.0);
        return image;
    }
    image.load(ResourcePath(id, 1), "PNG");
    return image;
}

QPixmap LoadBitmapResource(int id, qreal ratio) {
    return QPixmap::fromImage(LoadBitmapImage(id, ratio));
}

QIcon LoadIconResource(int id) {
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        const QPixmap picture = LoadBitmapResource(id, ratio);
        // Null pictures are skipped, so an unknown id gives an empty icon.
        if (!picture.isNull()) icon.addPixmap(picture);
    }
    return icon;
}

QCursor LoadCursorResource(int id) {
    const QPixmap picture = LoadBitmapResource(id);
    if (picture.isNull()) {
        return QCursor(Qt::ArrowCursor);
    }
    if (id == res::kCursorHand) {
        return QCursor(picture, 12, 1);
    }
    return QCursor(picture);
}

QString HowToPagePath() {
    // applicationDirPath needs an application object; without one, only the build-time source path
    // is returned.
    if (QCoreApplication::instance() != nullptr) {
        const QDir bin(QCoreApplication::applicationDirPath());
        for (const QString& candidate :
             {bin.filePath("howto.html"), bin.filePath("../share/zorvani/howto.html")}) {
            if (QFileInfo::exists(candidate)) {
                return QFileInfo(candidate).canonicalFilePath();
            }
        }
    }
    return QStringLiteral(ZORVANI_HOWTO_SOURCE_PATH);
}

QString HowToPageUrl() {
    return QUrl::fromLocalFile(HowToPagePath()).toString();
}
