#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

#include "ResourceIds.h"

// The program's pictures, embedded at build time and found by number. An
// unknown number gives a null picture, the way a failed resource load does.

// Needs a QGuiApplication (QPixmap).
QPixmap LoadBitmapResource(int id);

// The same picture as an image; usable without a GUI application.
QImage LoadBitmapImage(int id);

// The window icon (res::kIconWindow).
QIcon LoadIconResource(int id);

// The hand cursor (res::kCursorHand) with its hot spot on the finger tip; the
// default arrow for an unknown number.
QCursor LoadCursorResource(int id);

// Path of the how-to page: the installed copy next to the program
// (<bin>/howto.html or <bin>/../share/zorvani/howto.html) when there is one,
// otherwise the page in the source tree the program was built from.
QString HowToPagePath();

// file:// URL of HowToPagePath(); what the how-to button, the hyperlink and a
// failed job open.
QString HowToPageUrl();
