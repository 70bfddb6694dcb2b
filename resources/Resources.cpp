#include "Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

QString ResourcePath(int id) {
    return QStringLiteral(":/zorvani/pictures/%1.png").arg(id);
}

}  // namespace

QImage LoadBitmapImage(int id) {
    QImage image;
    image.load(ResourcePath(id), "PNG");
    return image;
}

QPixmap LoadBitmapResource(int id) {
    return QPixmap::fromImage(LoadBitmapImage(id));
}

QIcon LoadIconResource(int id) {
    const QPixmap picture = LoadBitmapResource(id);
    return picture.isNull() ? QIcon() : QIcon(picture);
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
