#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

#include "ResourceIds.h"

// The program's pictures, embedded at build time and found by number. An
// unknown number gives a null picture, the way a failed resource load does.

// Every picture exists at its own size and at twice it. `ratio` is the
// device pixel ratio the picture will be shown at: above 1 gives the picture
// drawn at twice the size, with a device pixel ratio of 2 (so its size in
// logical pixels is the same), which a painter shows crisp at 2 and shrinks
// smoothly at 1.25 or 1.5; otherwise the picture at its own size.

// The ratio of the pictures LoadBitmapImage gives for a device pixel ratio:
// 2 above 1, else 1. A control keeps it to know when a move to another screen
// asks for the other pictures.
qreal PictureRatioFor(qreal devicePixelRatio);

// Needs a QGuiApplication (QPixmap).
QPixmap LoadBitmapResource(int id, qreal ratio = 1.0);

// The same picture as an image; usable without a GUI application.
QImage LoadBitmapImage(int id, qreal ratio = 1.0);

// The window icon (res::kIconWindow), with both sizes of the picture.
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
