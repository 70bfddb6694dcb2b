/*
 * Checks that PathElideDelegate::ElidePath shortens a path to fit a width taken from the
 * application font. The folder is cut first, and the file name only when even it does not fit.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>

#include "PathElideDelegate.h"
#include "QStringPrinter.h"

namespace {

// The joiner's cells keep the file name whole and shorten the folder first.
TEST(PathElide, TheFileNameStaysAndTheFolderGivesWay) {
    const QFontMetrics metrics(QApplication::font());
    const QString path = "/home/user/Music/live recordings/2026/song of the year.mp3";
    const QString name = "/song of the year.mp3";
    const int full = metrics.horizontalAdvance(path);
    const int nameWidth = metrics.horizontalAdvance(name);
    struct Case {
        const char* what;
        int width;
        bool whole;     // the path as it is
        bool nameKept;  // ends with the whole file name
    };
    // The ellipsis U+2026 must appear exactly when the path is shortened. At half the name's
    // width, the name itself can no longer stay whole.
    const Case cases[] = {
        {"room for all", full, true, true},
        {"a little short", full - 20, false, true},
        {"room for the name and a bit of folder", nameWidth + metrics.horizontalAdvance("/ho…"),
         false, true},
        {"narrower than the name", nameWidth / 2, false, false},
    };
    for (const Case& c : cases) {
        const QString shown = PathElideDelegate::ElidePath(path, metrics, c.width);
        EXPECT_LE(metrics.horizontalAdvance(shown), c.width) << c.what;
        EXPECT_EQ(shown == path, c.whole) << c.what << ": " << shown.toStdString();
        EXPECT_EQ(shown.endsWith(name), c.nameKept) << c.what << ": " << shown.toStdString();
        EXPECT_EQ(shown.contains(QChar(0x2026)), !c.whole) << c.what;
    }
    // When only a little is missing, the start of the path stays, so the cut falls inside the
    // folder.
    EXPECT_TRUE(PathElideDelegate::ElidePath(path, metrics, full - 20).startsWith("/home"));
}

}  // namespace
